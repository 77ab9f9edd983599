#include "cli/Cli.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"
#include "cardstore/CardSearch.h"
#include "cardstore/Cp1252.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "platform/FailureAdvice.h"
#include "platform/FileIdentity.h"
#include "cli/TerminalText.h"
#include "export/PrintWriter.h"
#include "export/PrinterTarget.h"
#include "export/TextExport.h"
#include "import/CardfileReader.h"
#include "import/ImportRecords.h"

#include <algorithm>
#include <charconv>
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
    "       quiddex-cli list FILE\n"
    "       quiddex-cli show FILE N\n"
    "       quiddex-cli add FILE TITLE [CONTENTS | -]\n"
    "       quiddex-cli remove FILE N\n"
    "       quiddex-cli search FILE TEXT (--titles | --contents) [--match-case]\n"
    "       quiddex-cli export FILE OUT\n"
    "       quiddex-cli print FILE OUT (--all | --card N) [--file-name]\n"
    "       quiddex-cli import CRD OUT [--count N]\n"
    "Cards are numbered from 1 in file order. CONTENTS - reads the contents from standard\n"
    "input; a title longer than 64 characters or contents longer than 600 (a line break counts\n"
    "two) are cut to fit, with a note on standard error. export writes the text to OUT, or to\n"
    "standard output for -. print sends the printer's bytes to OUT: a file or device, - for\n"
    "standard output, or |COMMAND ARGS... to feed a command; --file-name puts the file's name\n"
    "on the first page of --all. Text on the terminal is UTF-8; card files keep their\n"
    "Windows-1252 bytes. list and show print control characters as \\t \\n \\r \\e \\xHH and a\n"
    "backslash as \\\\.\n"
    "import turns a Windows 3.1 Cardfile file into a new card file OUT (never over an existing\n"
    "file), taking the card count from the file unless --count N gives it, and prints a line of\n"
    "what it imported and left out.\n";

// The command line itself is wrong: reported with the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    // print: --all, or --card N; --file-name.
    bool allCards = false;
    std::optional<std::string> card;
    bool fileNameOnFirstPage = false;
    // import: --count N.
    std::optional<std::string> count;
};

using CommandRunner = void (*)(const CommandLine&, Terminal&);

// The options a command takes; every other command takes none.
enum class Options { None, Search, Print, Import };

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

constexpr CommandEntry kCommands[] = {
    {"count", 1, 1, Options::None, runCount},   {"list", 1, 1, Options::None, runList},
    {"show", 2, 2, Options::None, runShow},     {"add", 2, 3, Options::None, runAdd},
    {"remove", 2, 2, Options::None, runRemove}, {"search", 2, 2, Options::Search, runSearch},
    {"export", 2, 2, Options::None, runExport}, {"print", 2, 2, Options::Print, runPrint},
    {"import", 2, 2, Options::Import, runImport},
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
    if (options == Options::Import) {
        if (word != "--count") return false;
        if (line.count) throw UsageError("give --count only once");
        line.count = next();
        return true;
    }
    if (word == "--all") {
        line.allCards = true;
    } else if (word == "--card") {
        if (line.card) throw UsageError("give --card only once");
        line.card = next();
    } else if (word == "--file-name") {
        line.fileNameOnFirstPage = true;
    } else {
        return false;
    }
    return true;
}

void checkPrintOptions(const CommandLine& line) {
    if (line.allCards == line.card.has_value()) throw UsageError("give one of --all or --card N");
    if (line.fileNameOnFirstPage && !line.allCards) {
        throw UsageError("--file-name goes with --all; a single card always shows the file name");
    }
}

// Only search and print take options; every other word is an operand, so a title or contents
// may begin with dashes. After "--" the rest are operands too.
CommandLine parseCommandLine(const std::vector<std::string>& args, const CommandEntry*& entry) {
    CommandLine line;
    line.name = args.front();
    entry = &findCommand(line.name);
    bool optionsEnded = entry->options == Options::None;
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
            throw UsageError("unknown option '" + word + "'");
        }
    }
    if (line.operands.size() < entry->minOperands || line.operands.size() > entry->maxOperands) {
        throw UsageError("wrong number of arguments for '" + line.name + "'");
    }
    if (entry->options == Options::Search && !line.field) {
        throw UsageError("give one of --titles or --contents");
    }
    if (entry->options == Options::Print) checkPrintOptions(line);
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
    if (sameFile(backup, file)) {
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

// Cuts text to a card field's width as a card box keeps it: a CR LF line break counts two and
// is never split, so one that no longer fits whole is left out. True when anything was cut.
bool cutToField(std::string& text, std::size_t width) {
    if (text.size() <= width) return false;
    const bool splitsLineBreak = width > 0 && text[width - 1] == '\r' && text[width] == '\n';
    text.resize(splitsLineBreak ? width - 1 : width);
    return true;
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
    BufferedOutput out(term.out);
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (const CardRecord& card : block) {
            appendTerminalText(out.text(), trimTrailingBlanks(card.title()));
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

    CardRecord card = readAnyLayoutRecord(file, check, n);
    std::string contents = DecodeText(card.contents());
    std::string text;
    appendTerminalText(text, trimTrailingBlanks(card.title()));
    text += '\n';
    appendTerminalContents(text, trimTrailingBlanks(contents));
    text += '\n';
    term.out << text;
}

void runAdd(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    std::string title = cp1252::fromUtf8(line.operands[1]);
    if (title.find_first_of("\r\n") != std::string::npos) {
        throw CommandError("a card title cannot hold a line break");
    }
    std::string contents;
    if (line.operands.size() > 2) {
        contents = line.operands[2] == "-" ? readAll(term.in) : line.operands[2];
    }
    contents = withCardLineBreaks(cp1252::fromUtf8(contents));
    const bool titleCut = cutToField(title, kTitleWidth);
    const bool contentsCut = cutToField(contents, kContentsWidth);
    CardRecord card = CardRecord::make(title, EncodeText(contents));

    std::error_code ec;
    if (fs::status(file, ec).type() == fs::file_type::not_found) {
        requireFolderOf(file);
        openCardFile(file);  // creates it empty
    } else {
        CardFileCheck check = checkCardFile(file);
        // A converted file is one that changed; refuse a full one before converting it.
        if (check.isLegacy() && check.count >= kMaxCards) {
            throw CardFileFullError(file.string() + " already holds " + std::to_string(kMaxCards) +
                                    " cards, the most a card file can hold. The card was not "
                                    "added.");
        }
        bringUpToDate(file, check, term.err);
    }
    term.out << insertRecord(file, card) << '\n';
    // Stored, but not whole: the user learns what was left out.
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
    std::string needle = cp1252::fromUtf8(line.operands[1]);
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

    CardFileCheck check = checkCardFile(file);
    if (line.operands[1] == "-") {
        AnyLayoutReader reader(file, check);
        sendTextExport(reader, standardOutput(term));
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
    writeTextExport(reader, file, target);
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

// The same bytes the program sends: a single card as its boxes show it (without the fields'
// trailing blanks), under the card file's full path; or every card as stored.
void runPrint(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardFileCheck check = checkCardFile(file);
    std::string fullPath = fs::absolute(file).lexically_normal().string();
    std::optional<CardRecord> card;
    if (line.card) {
        card = readAnyLayoutRecord(file, check, checkedCardNumber(parseCardNumber(*line.card), check.count, file));
    }

    std::unique_ptr<PrinterTarget> target;
    auto send = printDestination(line.operands[1], file, term, target);
    if (card) {
        send(cardPrintHeading(fullPath) +
             cardPrintBody(trimTrailingBlanks(card->title()),
                           trimTrailingBlanks(DecodeText(card->contents()))));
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
// summary line: the cards imported, and the pictures, objects and text left out.
void runImport(const CommandLine& line, Terminal& term) {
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
        summary = importCardfile(reader, count, target);
    } catch (const CardfileFormatError& e) {
        throw CommandError(std::string("A long record has caused an error in the import process (") + e.what() + ")");
    }
    // What was left out is told with what was imported, on one line.
    term.out << summaryLine(summary) << '\n';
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
