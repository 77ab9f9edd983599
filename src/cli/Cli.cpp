#include "cli/Cli.h"
#include "cli/ProgramBeside.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"
#include "cardstore/CardSearch.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"
#include "cardstore/AtomicFile.h"
#include "cardstore/CardFileBackups.h"
#include "settings/BackupSettings.h"
#include "settings/CardTextSettings.h"
#include "platform/FailureAdvice.h"
#include "platform/FileIdentity.h"
#include "cli/TerminalText.h"
#include "export/PrintWriter.h"
#include "export/PrinterTarget.h"
#include "export/TextExport.h"
#include "import/CardfileReader.h"
#include "import/ImportRecords.h"
#include "contacts/ContactExport.h"
#include "contacts/ContactImport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quiddex {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "quiddex-cli: ";

constexpr std::string_view kUsage =
    "usage: quiddex-cli count FILE\n"
    "       quiddex-cli list FILE [--filter TEXT [--texts]]\n"
    "       quiddex-cli show FILE N\n"
    "       quiddex-cli add FILE TITLE [CONTENTS | -] [--convert | --lossy] [--unicode]\n"
    "       quiddex-cli remove FILE N\n"
    "       quiddex-cli search FILE TEXT (--titles | --contents) [--match-case]\n"
    "       quiddex-cli export FILE OUT [--format text | vcard | csv] [--encoding utf-8 | codepage] [--bom]\n"
    "       quiddex-cli print FILE OUT (--all | --card N) [--file-name]\n"
    "       quiddex-cli print FILE --pdf OUT.pdf [--layout cards | phone-list | index-cards | labels]\n"
    "                   [--paper PAPER] [--sheet 3x7 | 3x10] [--card N] [--file-name]\n"
    "       quiddex-cli import CRD OUT [--count N] [--unicode]\n"
    "       quiddex-cli convert FILE\n"
    "       quiddex-cli import-contacts CONTACTS OUT [--format vcard | csv] [--fit] [--convert | --lossy]\n"
    "                   [--unicode]\n"
    "       quiddex-cli backups FILE\n"
    "       quiddex-cli restore FILE BACKUP [--as NEW]\n"
    "Every command takes --codepage N: the code page of classic card files (for import, of the\n"
    "Cardfile file), one of 874 and 1250 to 1258; without it, the program's setting or the one\n"
    "of your language.\n"
    "list --filter shows only the titles holding TEXT (with --texts, the cards whose title or\n"
    "text holds it), letters in either case; in a Unicode card file accents are ignored too.\n"
    "Cards are numbered from 1 in file order. CONTENTS - reads the contents from standard\n"
    "input; a title longer than 64 characters or contents longer than 600 (a line break counts\n"
    "two) are cut to fit, with a note on standard error. A classic card file holds only the\n"
    "characters of its code page: add refuses others, unless --convert makes the file a Unicode\n"
    "card file first or --lossy stores '?' in their place; --unicode makes a new file Unicode.\n"
    "convert makes a classic card file a Unicode card file, keeping the old one as .bak.\n"
    "export writes the text to OUT, or to standard output for -, in the file's own encoding\n"
    "unless --encoding says otherwise. print sends the printer's bytes to OUT: a file or device,\n"
    "- for standard output, or |COMMAND ARGS... to feed a command; --file-name puts the file's\n"
    "name on the first page of --all. print --pdf lays the cards out as the program's desktop\n"
    "print does, in the program's fonts, and writes a PDF: every card (or --card N) in the layout\n"
    "given (cards unless --layout says otherwise), on PAPER (a4, letter, legal, a5, ...; for\n"
    "index-cards 3x5, 4x6, a6 or a7; for labels a4 or letter, with --sheet 3x7 or 3x10 labels),\n"
    "else on the paper and margins of the program's page set-up. Text on the terminal is UTF-8. list and show print control\n"
    "characters as \\t \\n \\r \\e \\xHH and a\n"
    "backslash as \\\\.\n"
    "import turns a Windows 3.1 Cardfile file into a new card file OUT (never over an existing\n"
    "file), taking the card count from the file unless --count N gives it, and prints a line of\n"
    "what it imported and left out. Its cards go into a classic file when the Cardfile file's\n"
    "code page is the classic one, else (or with --unicode) into a Unicode card file.\n"
    "export --format vcard writes one vCard 3.0 per card, --format csv one row per card (Title,\n"
    "Text, Phone, E-mail), both UTF-8; --bom starts the CSV with a byte-order mark for spreadsheets.\n"
    "import-contacts adds the contacts of a vCard or CSV file (the format from --format, else the\n"
    "name's .vcf or .csv, else the contents) to the card file OUT, made when missing, in one\n"
    "rewrite; cards already in OUT are left out. When they would take OUT past 32767 cards,\n"
    "nothing is imported unless --fit imports the first ones that fit. Characters a classic OUT\n"
    "cannot hold are refused as add refuses them; a new OUT is Unicode when they need it.\n"
    "Every rewrite of a card file keeps the version it replaces in the backups folder\n"
    "($XDG_DATA_HOME/Quiddex/backups), the newest BackupsKept (10 unless the setting says\n"
    "otherwise). backups lists a card file's backups, oldest first, numbered, with the time\n"
    "each was replaced, its card count, size and path. restore puts backup BACKUP (its number\n"
    "or path) in FILE's place, keeping FILE as it is as a backup, or with --as writes it to the\n"
    "new file NEW (never over an existing file).\n";

// The settings store quiddex-cli reads: the program's own, at the path the environment names
// for this run (a caller running several commands in one process may name another between them).
SettingsStore& settingsStore() {
    static std::unique_ptr<IniSettingsStore> store;
    const fs::path path = IniSettingsStore::defaultPath();
    if (!store || store->file() != path) store = std::make_unique<IniSettingsStore>(path);
    return *store;
}

// The settings' backups for one command: a backup that cannot be kept is told on standard
// error, and the process's policy is as it was once the command is done.
class BackupsForThisCommand {
public:
    BackupsForThisCommand(SettingsStore& store, std::ostream& err) : before_(backupPolicy()) {
        BackupPolicy policy = readBackupPolicy(store);
        policy.reportFailure = [&err](const std::string& reason) { err << kPrefix << "note: " << reason << '\n'; };
        setBackupPolicy(std::move(policy));
    }
    ~BackupsForThisCommand() { setBackupPolicy(before_); }
    BackupsForThisCommand(const BackupsForThisCommand&) = delete;
    BackupsForThisCommand& operator=(const BackupsForThisCommand&) = delete;

private:
    BackupPolicy before_;
};

// The command line itself is wrong: reported with the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A program this command ran said what went wrong itself; its exit status becomes the command's.
class ExitWith : public std::exception {
public:
    explicit ExitWith(int status) : status_(status) {}
    int status() const { return status_; }
    const char* what() const noexcept override { return "the program run failed"; }

private:
    int status_;
};

// The command cannot be carried out on the files given.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Terminal {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// ---------------------------------------------------------------------------------------------
// The command line

struct CommandLine {
    std::string name;
    std::vector<std::string> operands;
    std::optional<SearchField> field;
    bool matchCase = false;
    // print: --all, or --card N; --file-name; --pdf OUT with --layout, --paper, --sheet.
    bool allCards = false;
    std::optional<std::string> pdf;
    std::optional<std::string> layout;
    std::optional<std::string> paper;
    std::optional<std::string> sheet;
    std::optional<std::string> card;
    bool fileNameOnFirstPage = false;
    // import: --count N.
    std::optional<std::string> count;
    // every command: --codepage N.
    std::optional<std::string> codePage;
    // add: --convert, --lossy; add and import: --unicode.
    bool convert = false;
    bool lossy = false;
    bool unicode = false;
    // export: --encoding utf-8 | codepage; export and import-contacts: --format; export: --bom.
    std::optional<std::string> encoding;
    std::optional<std::string> format;
    bool byteOrderMark = false;
    // import-contacts: --fit.
    bool fit = false;
    // list: --filter TEXT, --texts.
    std::optional<std::string> filter;
    bool texts = false;
    // restore: --as NEW.
    std::optional<std::string> restoreAs;
};

using CommandRunner = void (*)(const CommandLine&, Terminal&);

// The options a command takes besides --codepage, which every command takes.
enum class Options { None, Search, Print, Import, Add, Export, ImportContacts, List, Restore };

struct CommandEntry {
    std::string_view name;
    std::size_t minOperands;
    std::size_t maxOperands;
    Options options;
    CommandRunner run;
};

void runCount(const CommandLine&, Terminal&);
void runList(const CommandLine&, Terminal&);
void runShow(const CommandLine&, Terminal&);
void runAdd(const CommandLine&, Terminal&);
void runRemove(const CommandLine&, Terminal&);
void runSearch(const CommandLine&, Terminal&);
void runExport(const CommandLine&, Terminal&);
void runPrint(const CommandLine&, Terminal&);
void runImport(const CommandLine&, Terminal&);
void runConvert(const CommandLine&, Terminal&);
void runImportContacts(const CommandLine&, Terminal&);
void runBackups(const CommandLine&, Terminal&);
void runRestore(const CommandLine&, Terminal&);
std::string oneLine(std::string_view text);

constexpr CommandEntry kCommands[] = {
    {"count", 1, 1, Options::None, runCount},       {"list", 1, 1, Options::List, runList},
    {"show", 2, 2, Options::None, runShow},         {"add", 2, 3, Options::Add, runAdd},
    {"remove", 2, 2, Options::None, runRemove},     {"search", 2, 2, Options::Search, runSearch},
    {"export", 2, 2, Options::Export, runExport},   {"print", 1, 2, Options::Print, runPrint},
    {"import", 2, 2, Options::Import, runImport},   {"convert", 1, 1, Options::None, runConvert},
    {"import-contacts", 2, 2, Options::ImportContacts, runImportContacts},
    {"backups", 1, 1, Options::None, runBackups},   {"restore", 2, 2, Options::Restore, runRestore},
};

const CommandEntry& findCommand(std::string_view name) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == name) return entry;
    }
    throw UsageError("unknown command '" + std::string(name) + "'");
}

void setField(CommandLine& line, SearchField field) {
    if (line.field && *line.field != field) {
        throw UsageError("give only one of --titles and --contents");
    }
    line.field = field;
}

// Takes one option of the command's set; false when the word is none of them. `next` gives the
// option's value.
bool takeOption(CommandLine& line, Options options, const std::string& word,
                const std::function<std::string()>& next) {
    auto once = [&](std::optional<std::string>& value) {
        if (value) throw UsageError("give " + word + " only once");
        value = next();
        return true;
    };
    if (word == "--codepage") return once(line.codePage);
    if (options == Options::None) return false;
    if ((options == Options::Add || options == Options::Import || options == Options::ImportContacts) &&
        word == "--unicode")
        return line.unicode = true;
    if (options == Options::Add || options == Options::ImportContacts) {
        if (options == Options::ImportContacts && word == "--format") return once(line.format);
        if (options == Options::ImportContacts && word == "--fit") return line.fit = true;
        if (word == "--convert") return line.convert = true;
        if (word == "--lossy") return line.lossy = true;
        return false;
    }
    if (options == Options::Restore) return word == "--as" && once(line.restoreAs);
    if (options == Options::List) {
        if (word == "--filter") return once(line.filter);
        return word == "--texts" && (line.texts = true);
    }
    if (options == Options::Export) {
        if (word == "--bom") return line.byteOrderMark = true;
        if (word == "--format") return once(line.format);
        return word == "--encoding" && once(line.encoding);
    }
    if (options == Options::Search) {
        if (word == "--titles") {
            setField(line, SearchField::Titles);
        } else if (word == "--contents") {
            setField(line, SearchField::Contents);
        } else if (word == "--match-case") {
            line.matchCase = true;
        } else {
            return false;
        }
        return true;
    }
    if (options == Options::Import) return word == "--count" && once(line.count);
    if (word == "--all") {
        line.allCards = true;
    } else if (word == "--card") {
        if (line.card) throw UsageError("give --card only once");
        line.card = next();
    } else if (word == "--file-name") {
        line.fileNameOnFirstPage = true;
    } else if (word == "--pdf") {
        return once(line.pdf);
    } else if (word == "--layout") {
        return once(line.layout);
    } else if (word == "--paper") {
        return once(line.paper);
    } else if (word == "--sheet") {
        return once(line.sheet);
    } else {
        return false;
    }
    return true;
}

void checkPrintOptions(const CommandLine& line) {
    if (line.pdf) {
        if (line.operands.size() != 1) throw UsageError("print --pdf OUT.pdf takes one card file");
        if (line.allCards && line.card) throw UsageError("give --all or --card N, not both");
        return;
    }
    if (line.layout || line.paper || line.sheet) throw UsageError("--layout, --paper and --sheet go with --pdf");
    if (line.operands.size() != 2) throw UsageError("wrong number of arguments for 'print'");
    if (line.allCards == line.card.has_value()) throw UsageError("give one of --all or --card N");
    if (line.fileNameOnFirstPage && !line.allCards) {
        throw UsageError("--file-name goes with --all; a single card always shows the file name");
    }
}

// A command with options of its own takes any other word beginning with "--" for a mistake.
// The others, and add (whose title or contents may begin with dashes), take only their
// options' exact words as options and every other word as an operand. After "--" every word
// is an operand.
CommandLine parseCommandLine(const std::vector<std::string>& args, const CommandEntry*& entry) {
    CommandLine line;
    line.name = args.front();
    entry = &findCommand(line.name);
    const bool strictOptions = entry->options != Options::None && entry->options != Options::Add;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        auto next = [&] {
            if (i + 1 >= args.size()) throw UsageError(word + " needs a value");
            return args[++i];
        };
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            line.operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (!takeOption(line, entry->options, word, next)) {
            if (strictOptions) throw UsageError("unknown option '" + word + "'");
            line.operands.push_back(word);
        }
    }
    if (line.convert && line.lossy) throw UsageError("give only one of --convert and --lossy");
    if (line.operands.size() < entry->minOperands || line.operands.size() > entry->maxOperands) {
        throw UsageError("wrong number of arguments for '" + line.name + "'");
    }
    if (entry->options == Options::Search && !line.field) {
        throw UsageError("give one of --titles or --contents");
    }
    if (entry->options == Options::Print) checkPrintOptions(line);
    if (line.texts && !line.filter) throw UsageError("--texts goes with --filter");
    return line;
}

// ---------------------------------------------------------------------------------------------
// Card numbers

// A card number as typed: digits only. The range is checked once the file's count is known.
struct CardNumber {
    std::string text;
    long long value;
};

CardNumber parseCardNumber(const std::string& text) {
    long long value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || end != last) throw CommandError("'" + text + "' is not a card number");
    if (ec == std::errc::result_out_of_range) value = LLONG_MAX;  // out of range whatever the file
    return {text, value};
}

std::string cardsText(int count) {
    if (count == 0) return "no cards";
    return std::to_string(count) + (count == 1 ? " card" : " cards");
}

int codePageNumber(const std::string& text) {
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !CodePage::isSupported(number)) {
        throw UsageError("'" + text + "' is not a code page this program knows: give 874 or 1250 to 1258");
    }
    return number;
}

ExportEncoding exportEncoding(const CommandLine& line) {
    if (!line.encoding) return ExportEncoding::OfFile;
    if (*line.encoding == "utf-8" || *line.encoding == "UTF-8") return ExportEncoding::Utf8;
    if (*line.encoding == "codepage") return ExportEncoding::CodePage;
    throw UsageError("--encoding takes utf-8 or codepage");
}

// export --format: nothing for the text export.
std::optional<ContactFormat> exportContactFormat(const CommandLine& line) {
    const std::string format = line.format.value_or("text");
    if (format == "text") {
        if (line.byteOrderMark) throw UsageError("--bom goes with --format csv");
        return std::nullopt;
    }
    if (line.encoding) throw UsageError("--encoding goes with the text export; contacts are always UTF-8");
    if (format == "vcard") {
        if (line.byteOrderMark) throw UsageError("--bom goes with --format csv");
        return ContactFormat::VCard;
    }
    if (format == "csv") return ContactFormat::Csv;
    throw UsageError("--format takes text, vcard or csv");
}

int checkedCardNumber(const CardNumber& number, int count, const fs::path& file) {
    if (number.value < 1 || number.value > count) {
        throw CommandError("card " + number.text + " is out of range: " + file.string() +
                           " holds " + cardsText(count));
    }
    return static_cast<int>(number.value);
}

// ---------------------------------------------------------------------------------------------
// Card files

fs::path requireFileName(const std::string& name) {
    if (name.empty()) throw CommandError("no file name given");
    return fs::path(name);
}

void requireFolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) return;  // the current folder
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        throw CommandError(file.string() + ": the folder " + folder.string() + " does not exist");
    }
}

// Converts a file of the older layout the way the program does, keeping the ".bak" copy. Only
// the commands that change the file call this; the others read the older layout as it is.
void bringUpToDate(const fs::path& file, const CardFileCheck& check, std::ostream& err) {
    if (!check.isLegacy()) return;
    fs::path backup = legacyBackupPath(file);
    // A link named like the copy that leads to the card file would have the copy written through
    // it. A second name a conversion killed before its end left (a hard link) is no such thing:
    // the conversion names the old file anew and only then puts the new one in place.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(backup, ec)) && sameFile(backup, file)) {
        throw CommandError(backup.string() + " is the card file itself, so it cannot take the "
                           "backup copy of the older layout");
    }
    convertLegacyFile(file, [&](const fs::path& copy) {
        err << kPrefix << "note: " << file.string() << " in version 1.02 has been saved as "
            << copy.string() << " and converted to the current layout\n";
    });
}

// ---------------------------------------------------------------------------------------------
// Text between the terminal and the card

// Standard output through one buffer flushed in large pieces: a listing of thousands of cards
// costs a handful of writes and no allocation per card.
class BufferedOutput {
public:
    explicit BufferedOutput(std::ostream& out) : out_(out) { buffer_.reserve(kFlushAt + kSlack); }
    ~BufferedOutput() { flush(); }
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    std::string& text() { return buffer_; }
    // Called after each line: writes once enough has gathered.
    void lineDone() {
        if (buffer_.size() >= kFlushAt) flush();
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushAt = 64 * 1024;
    static constexpr std::size_t kSlack = 1024;  // a title line escaped is at most 257 bytes
    std::ostream& out_;
    std::string buffer_;
};

std::string readAll(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where a command sends its bytes when OUT is "-".
std::function<void(std::string_view)> standardOutput(Terminal& term) {
    return [&term](std::string_view bytes) {
        term.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
}

// ---------------------------------------------------------------------------------------------
// The commands. Only add and remove write the card file; the others read it as it is, in
// either layout.

void runCount(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    term.out << checkCardFile(file).count << '\n';
}

void runList(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardFileCheck check = checkCardFile(file);
    AnyLayoutReader reader(file, check);
    const CardFilter filter(reader.layout(), line.filter.value_or(""), line.texts);
    BufferedOutput out(term.out);
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (RecordView card : block) {
            if (!filter.matches(card)) continue;
            appendTerminalText(out.text(), bareField(card.title(), card.layout()), card.layout());
            out.text() += '\n';
            out.lineDone();
        }
    }
}

void runShow(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardNumber number = parseCardNumber(line.operands[1]);
    CardFileCheck check = checkCardFile(file);
    int n = checkedCardNumber(number, check.count, file);

    StoredCard card = readAnyLayoutRecord(file, check, n);
    std::string contents = decodedContents(card);
    std::string text;
    appendTerminalText(text, bareField(card.title(), card.layout()), card.layout());
    text += '\n';
    appendTerminalContents(text, bareField(contents, card.layout()), card.layout());
    text += '\n';
    term.out << text;
}

// The layout a card takes in a file with no cards yet: Unicode when asked for or set.
RecordLayout newFileLayout(const CommandLine& line) {
    return line.unicode || readCardTextSettings(settingsStore()).newFilesUnicode ? RecordLayout::Unicode
                                                                                    : RecordLayout::Classic;
}

std::string codePageName() { return classicCodePage().displayName(); }

// Makes a classic file a Unicode one, telling where the classic file was kept.
void convertWithNote(const fs::path& file, std::ostream& err) {
    fs::path backup = legacyBackupPath(file);
    // A link named like the copy that leads to the card file would have the copy written through
    // it. A second name a conversion killed before its end left (a hard link) is no such thing:
    // the conversion names the old file anew and only then puts the new one in place.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(backup, ec)) && sameFile(backup, file)) {
        throw CommandError(backup.string() + " is the card file itself, so it cannot take the copy of the classic file");
    }
    convertToUnicode(file, [&](const fs::path& copy) {
        err << kPrefix << "note: " << file.string() << " has been saved as " << copy.string()
            << " and converted to a Unicode card file\n";
    });
}

void runAdd(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    const std::string& title = line.operands[1];
    if (title.find_first_of("\r\n") != std::string::npos) {
        throw CommandError("a card title cannot hold a line break");
    }
    std::string contents;
    if (line.operands.size() > 2) {
        contents = line.operands[2] == "-" ? readAll(term.in) : line.operands[2];
    }
    contents = withCardLineBreaks(contents);

    std::error_code ec;
    std::optional<CardFileCheck> check;
    if (fs::status(file, ec).type() == fs::file_type::not_found) {
        requireFolderOf(file);
    } else {
        check = checkCardFile(file);
        // A converted file is one that changed; refuse a full one before converting it.
        if (check->count >= kMaxCards) {
            throw CardFileFullError(file.string() + " already holds " + std::to_string(kMaxCards) +
                                    " cards, the most a card file can hold. The card was not "
                                    "added.");
        }
    }
    const bool holdsCards = check && check->count > 0;
    RecordLayout layout = holdsCards ? check->recordLayout() : newFileLayout(line);
    const std::u32string lost = lostCharacters(layout, title + contents);
    if (!lost.empty() && !line.lossy && !line.convert) {
        throw CommandError((holdsCards ? file.string() + " is a classic card file in " : "a classic card file in ") +
                           codePageName() + ", which cannot hold " + describeCharacters(lost) +
                           "; nothing was added. Give --convert to make it a Unicode card file first, "
                           "--unicode for a new file, or --lossy to store '?' in their place");
    }
    const bool toUnicode = !lost.empty() && line.convert;
    if (!check) {
        openCardFile(file);  // creates it empty
    } else if (!toUnicode) {
        bringUpToDate(file, *check, term.err);
    }
    if (toUnicode) {
        // An older-layout file goes to the Unicode layout in one step, so that its ".bak" is
        // the older file itself rather than an intermediate classic copy.
        if (holdsCards) convertWithNote(file, term.err);
        layout = RecordLayout::Unicode;
    }

    std::u32string replaced;
    StoredCard card = cardFor(layout, title, contents, &replaced);
    // A classic file stores a code point as a byte; a Unicode file counts UTF-16 units (an
    // emoji takes two).
    auto characters = [&](const std::string& text) {
        return layout == RecordLayout::Unicode ? wide::fromUtf8(text).size() / 2 : unicode::countCharacters(text);
    };
    const bool titleCut = characters(title) > kTitleWidth;
    const bool contentsCut = characters(contents) > kContentsWidth;
    term.out << insertRecord(file, card) << '\n';
    // Stored, but not whole: the user learns what was left out.
    if (!replaced.empty()) {
        const std::string all = title + contents;
        const std::string stored = classicCodePage().fromUtf8(all);
        const auto count = std::count(stored.begin(), stored.end(), '?') - std::count(all.begin(), all.end(), '?');
        term.err << kPrefix << "note: " << count << (count == 1 ? " character was" : " characters were")
                 << " stored as '?', since " << codePageName() << " cannot hold " << describeCharacters(replaced)
                 << "\n";
    }
    if (titleCut) {
        term.err << kPrefix << "note: the title was cut to the " << kTitleWidth
                 << " characters a card title holds\n";
    }
    if (contentsCut) {
        term.err << kPrefix << "note: the contents were cut to the " << kContentsWidth
                 << " characters a card holds (a line break counts two)\n";
    }
}

void runRemove(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardNumber number = parseCardNumber(line.operands[1]);
    CardFileCheck check = checkCardFile(file);
    int n = checkedCardNumber(number, check.count, file);
    bringUpToDate(file, check, term.err);
    removeRecord(file, n);
}

void runSearch(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    const std::string& needle = line.operands[1];
    CardFileCheck check = checkCardFile(file);
    AnyLayoutReader reader(file, check);
    BufferedOutput out(term.out);
    for (int n : searchCards(reader, *line.field, needle, line.matchCase)) {
        out.text() += std::to_string(n);
        out.text() += '\n';
        out.lineDone();
    }
}

void runExport(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    if (line.operands[1].empty()) throw CommandError("no export file name given");
    fs::path target(line.operands[1]);

    const std::optional<ContactFormat> contacts = exportContactFormat(line);
    const ExportEncoding encoding = exportEncoding(line);
    CardFileCheck check = checkCardFile(file);
    auto noteReplaced = [&](long long replaced) {
        if (replaced > 0) {
            term.err << kPrefix << "note: " << replaced << (replaced == 1 ? " character was" : " characters were")
                     << " written as '?', since " << codePageName() << " cannot hold "
                     << (replaced == 1 ? "it" : "them") << "\n";
        }
    };
    const ContactExportOptions options{contacts.value_or(ContactFormat::VCard), line.byteOrderMark};
    if (line.operands[1] == "-") {
        AnyLayoutReader reader(file, check);
        if (contacts) sendContactExport(reader, standardOutput(term), options);
        else noteReplaced(sendTextExport(reader, standardOutput(term), encoding));
        return;
    }
    std::error_code ec;
    fs::file_status targetStatus = fs::status(target, ec);
    if (fs::is_directory(targetStatus)) {
        throw CommandError(target.string() + ": is a folder");
    }
    if (targetStatus.type() == fs::file_type::not_found) requireFolderOf(target);
    refuseExportOverCardFile(file, target);

    AnyLayoutReader reader(file, check);
    if (contacts) writeContactExport(reader, file, target, options);
    else noteReplaced(writeTextExport(reader, file, target, encoding));
}

void runConvert(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardFileCheck check = checkCardFile(file);
    if (check.isUnicode()) {
        term.err << kPrefix << "note: " << file.string() << " is a Unicode card file already\n";
        return;
    }
    if (check.count == 0) {
        term.err << kPrefix << "note: " << file.string()
                 << " holds no cards; its first card decides its layout (add --unicode)\n";
        return;
    }
    convertWithNote(file, term.err);
}

// Where print sends its bytes: standard output for "-", otherwise a printer target, which is
// refused when it is a folder or the card file (or its ".bak") that is being printed.
std::function<void(std::string_view)> printDestination(const std::string& out, const fs::path& file,
                                                       Terminal& term,
                                                       std::unique_ptr<PrinterTarget>& target) {
    if (out == "-") return standardOutput(term);
    if (out.empty()) throw CommandError("no printer output given");
    if (out.front() != '|') {
        fs::path path(out);
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        if (fs::is_directory(status)) throw CommandError(out + ": is a folder");
        if (status.type() == fs::file_type::not_found) requireFolderOf(path);
        refuseExportOverCardFile(file, path);
    }
    target = PrinterTarget::open(out);
    return [&target](std::string_view bytes) { target->write(bytes); };
}

// print --pdf: the desktop print's layouts need the toolkit's painting, which this tool leaves
// out to start fast; the program beside it that paints them is run for this command alone, with
// the options checked here, and speaks to the terminal itself.
void runPdfPrint(const CommandLine& line, const fs::path& file, const CardFileCheck& check, Terminal& term) {
    if (line.pdf->empty()) throw CommandError("no PDF file given");
    if (check.isLegacy()) throw CommandError(file.string() + " is in the layout of version 1.02; convert it first");
    std::vector<std::string> args{fs::absolute(file).lexically_normal().string(), *line.pdf};
    if (line.card)
        args.insert(args.end(),
                    {"--card", std::to_string(checkedCardNumber(parseCardNumber(*line.card), check.count, file))});
    for (const auto& [option, value] : {std::pair{"--layout", &line.layout}, std::pair{"--paper", &line.paper},
                                        std::pair{"--sheet", &line.sheet}, std::pair{"--codepage", &line.codePage}})
        if (*value) args.insert(args.end(), {option, **value});
    if (line.fileNameOnFirstPage) args.push_back("--file-name");
    term.out.flush();
    term.err.flush();
    const int status = runProgramBeside(kPdfPrinterProgram, args);
    if (status != kExitSuccess) throw ExitWith(status);
}

// The same bytes the program sends: a single card as its boxes show it (without the fields'
// trailing blanks), under the card file's full path; or every card as stored.
void runPrint(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardFileCheck check = checkCardFile(file);
    if (line.pdf) return runPdfPrint(line, file, check, term);
    std::string fullPath = fs::absolute(file).lexically_normal().string();
    std::optional<StoredCard> card;
    if (line.card) {
        card = readAnyLayoutRecord(file, check, checkedCardNumber(parseCardNumber(*line.card), check.count, file));
    }

    std::unique_ptr<PrinterTarget> target;
    auto send = printDestination(line.operands[1], file, term, target);
    if (card) {
        send(cardPrintHeading(fullPath) +
             cardPrintBody(outputText(bareField(card->title(), card->layout()), card->layout()),
                           outputText(bareField(decodedContents(*card), card->layout()), card->layout())));
    } else {
        AnyLayoutReader reader(file, check);
        writeAllCardsPrint(reader, line.fileNameOnFirstPage ? std::optional(fullPath) : std::nullopt, send);
    }
    if (target) target->close();
}

// The count typed after --count: a number of cards from 1 to 65535, as the file's index can
// hold no more.
int importCount(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || ec != std::errc() || value < 1 || value > 65535) {
        throw CommandError("'" + text + "' is not a card count from 1 to 65535");
    }
    return static_cast<int>(value);
}

// The window's automatic import, written straight to OUT as a card file. Nothing is written
// when the file is not a Cardfile file or a card cannot be read. Standard output gets the
// summary line: the cards imported, the pictures, objects and text left out, and whether the
// cards went into a Unicode card file.
void runImport(const CommandLine& line, Terminal& term) {
    // --codepage names the Cardfile file's code page; without it, the file is taken to be in the
    // classic one, and its cards go into a classic file unless a Unicode one is asked for or set.
    const CodePage& codePage = line.codePage ? CodePage::get(codePageNumber(*line.codePage)) : classicCodePage();
    const ImportText text(codePage, importLayout(codePage, newFileLayout(line) == RecordLayout::Unicode));
    fs::path source = requireFileName(line.operands[0]);
    if (line.operands[1].empty()) throw CommandError("no card file name given");
    fs::path target(line.operands[1]);
    std::optional<int> typed;
    if (line.count) typed = importCount(*line.count);

    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
        throw CommandError(target.string() + " already exists; the import writes only a new file");
    }
    requireFolderOf(target);
    // A pipe or a device would keep the import waiting for bytes that may never come.
    const fs::file_status sourceStatus = fs::status(source, ec);
    if (fs::is_directory(sourceStatus)) throw CommandError(source.string() + ": is a folder, not a Cardfile file");
    if (fs::exists(sourceStatus) && !fs::is_regular_file(sourceStatus)) {
        throw CommandError(source.string() + ": is not a regular file (a pipe or a device); import reads a Cardfile file");
    }
    if (!CheckCardfileSignature(source)) throw CommandError(source.string() + ": Not a Windows 3.1 cardfile");

    CardfileReader reader(source);
    const int count = typed.value_or(reader.storedCount());
    if (count == 0) throw CommandError(source.string() + " holds no cards");
    if (count > reader.storedCount()) {
        throw CommandError(source.string() + " holds " + cardsText(reader.storedCount()) + ", not " +
                           std::to_string(count));
    }
    if (count > kMaxCards) {
        throw CommandError(source.string() + " holds " + std::to_string(count) + " cards; a card file holds at most " +
                           std::to_string(kMaxCards));
    }
    ImportSummary summary;
    try {
        summary = importCardfile(reader, count, target, text);
    } catch (const CardfileFormatError& e) {
        throw CommandError(std::string("A long record has caused an error in the import process (") + e.what() + ")");
    }
    // What was left out is told with what was imported, on one line.
    term.out << summaryLine(summary) << '\n';
}

// A backup's time of replacement in local time, as a clock on the wall shows it.
std::string localTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void runBackups(const CommandLine& line, Terminal& term) {
    const fs::path file = requireFileName(line.operands[0]);
    const std::vector<Backup> backups = listBackups(file);
    if (backups.empty()) {
        term.err << kPrefix << "note: no backups of " << file.string() << " are kept in "
                 << backupFolderOf(file, backupPolicy().root).string() << '\n';
        return;
    }
    BufferedOutput out(term.out);
    int number = 0;
    for (const Backup& backup : backups) {
        std::string cards = "?";
        try {
            cards = cardsText(checkCardFile(backup.path).count);
        } catch (const std::exception&) {
            // A damaged backup is listed all the same; restoring it is refused with the reason.
        }
        out.text() += std::to_string(++number) + "  " + localTime(backup.replaced) + "  " + cards + "  " +
                      std::to_string(backup.size) + " bytes  " + backup.path.string() + '\n';
        out.lineDone();
    }
}

// A backup named by its number in the list of `backups`, or by its path.
fs::path chosenBackup(const fs::path& file, const std::string& given) {
    if (!given.empty() && std::all_of(given.begin(), given.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const std::vector<Backup> backups = listBackups(file);
        const std::size_t number = given.size() > 6 ? 0 : std::stoul(given);
        if (number < 1 || number > backups.size())
            throw CommandError("there is no backup " + given + " of " + file.string() + " (quiddex-cli backups " +
                               file.string() + " lists them)");
        return backups[number - 1].path;
    }
    return requireFileName(given);
}

void runRestore(const CommandLine& line, Terminal&) {
    const fs::path file = requireFileName(line.operands[0]);
    const fs::path backup = chosenBackup(file, line.operands[1]);
    if (!line.restoreAs) {
        restoreCardFile(file, backup);
        return;
    }
    const fs::path target = requireFileName(*line.restoreAs);
    requireFolderOf(target);
    restoreCardFileAs(backup, target);
}

// The format of a contacts file: as --format says, else as its name's extension says, else a
// vCard when its first line begins one.
ContactFormat contactsFormat(const CommandLine& line, const fs::path& source) {
    if (line.format) {
        if (*line.format == "vcard") return ContactFormat::VCard;
        if (*line.format == "csv") return ContactFormat::Csv;
        throw UsageError("--format takes vcard or csv");
    }
    std::string extension = source.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".vcf" || extension == ".vcard") return ContactFormat::VCard;
    if (extension == ".csv") return ContactFormat::Csv;
    char start[64] = {};
    const File file = File::open(source, O_RDONLY);
    std::string_view head(start, file.readAt(start, sizeof start, 0));
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    while (!head.empty() && (head.front() == ' ' || head.front() == '\r' || head.front() == '\n')) head.remove_prefix(1);
    std::string first(head.substr(0, 11));
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::toupper(c); });
    return first == "BEGIN:VCARD" ? ContactFormat::VCard : ContactFormat::Csv;
}

// The contacts of a vCard or CSV file added to a card file in one rewrite. Nothing is written
// when the contacts file cannot be read whole, when they would not fit unless --fit, or when a
// classic card file cannot hold their characters unless --convert or --lossy.
void runImportContacts(const CommandLine& line, Terminal& term) {
    const fs::path source = requireFileName(line.operands[0]);
    const fs::path target = requireFileName(line.operands[1]);
    std::error_code ec;
    const fs::file_status sourceStatus = fs::status(source, ec);
    if (fs::is_directory(sourceStatus)) throw CommandError(source.string() + ": is a folder, not a contacts file");
    if (fs::exists(sourceStatus) && !fs::is_regular_file(sourceStatus))
        throw CommandError(source.string() + ": is not a regular file (a pipe or a device)");
    std::optional<CardFileCheck> check;
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) requireFolderOf(target);
    else check = checkCardFile(target);
    if (sameFile(source, target)) throw CommandError(source.string() + " is the card file itself");

    const std::unique_ptr<ContactSource> contacts = openContacts(contactsFormat(line, source), source);
    const StagedContacts staged(*contacts, importFolder());
    if (staged.count() == 0) throw CommandError(source.string() + " holds no contacts; nothing was imported");
    const int room = check ? std::max(0, kMaxCards - check->count) : kMaxCards;
    if (staged.count() > room && !line.fit) {
        throw CommandError(source.string() + " holds " + std::to_string(staged.count()) + " contacts, but " +
                           target.string() + " has room for only " + std::to_string(room) +
                           " more cards (a card file holds at most " + std::to_string(kMaxCards) +
                           "); nothing was imported. Give --fit to import the first " + std::to_string(room));
    }
    const bool holdsCards = check && check->count > 0;
    const bool needsUnicode = !staged.notClassic().empty();
    const RecordLayout layoutIfEmpty = needsUnicode ? RecordLayout::Unicode : newFileLayout(line);
    if (holdsCards && !check->isUnicode() && needsUnicode) {
        if (!line.convert && !line.lossy) {
            throw CommandError(target.string() + " is a classic card file in " + codePageName() + ", which cannot hold " +
                               describeCharacters(staged.notClassic()) +
                               "; nothing was imported. Give --convert to make it a Unicode card file first, or "
                               "--lossy to store '?' in their place");
        }
        if (line.convert) convertWithNote(target, term.err);
    }
    if (check && !(holdsCards && line.convert && needsUnicode)) bringUpToDate(target, *check, term.err);
    const ContactImportSummary summary = staged.insertInto(target, layoutIfEmpty, std::min(staged.count(), room));
    term.out << oneLine(contactSummaryLine(summary)) << '\n';
}

// Messages go on one line whatever the error text holds, and a file name cannot send commands
// to the terminal: line breaks become blanks, and every other control character, the C1 ones
// written in UTF-8 among them, is shown as \xHH (its bytes).
std::string oneLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(text.size());
    auto escape = [&](unsigned char byte) {
        line += "\\x";
        line += kHex[byte >> 4];
        line += kHex[byte & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == '\n' || byte == '\r') {
            line += ' ';
        } else if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escape(byte);
            escape(next);
            ++i;
        } else {
            line += static_cast<char>(byte);
        }
    }
    return line;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    Terminal term{in, out, err};
    try {
        if (args.empty()) throw UsageError("no command given");
        if (args.front() == "help" || args.front() == "--help" || args.front() == "-h") {
            out << kUsage;
            return kExitSuccess;
        }
        const CommandEntry* entry = nullptr;
        CommandLine line = parseCommandLine(args, entry);
        applyCardTextSettings(readCardTextSettings(settingsStore()));
        const BackupsForThisCommand backups(settingsStore(), err);
        // import's --codepage is the Cardfile file's; every other command's, the card file's.
        if (line.codePage && entry->options != Options::Import) setClassicCodePage(codePageNumber(*line.codePage));
        entry->run(line, term);
        out.flush();
        if (!out) {
            err << kPrefix << "cannot write to standard output\n";
            return kExitFailure;
        }
        return kExitSuccess;
    } catch (const UsageError& e) {
        err << kPrefix << oneLine(e.what()) << '\n' << kUsage;
        return kExitUsage;
    } catch (const ExitWith& e) {
        return e.status();
    } catch (const FileError& e) {
        err << kPrefix << oneLine(failureWithAdvice(e, " ")) << '\n';
        return kExitFailure;
    } catch (const std::exception& e) {
        err << kPrefix << oneLine(e.what()) << '\n';
        return kExitFailure;
    } catch (...) {
        err << kPrefix << "unexpected failure\n";
        return kExitFailure;
    }
}

}  // namespace quiddex
