#include "cli/Cli.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"
#include "cardstore/CardSearch.h"
#include "cardstore/Cp1252.h"
#include "cardstore/TextCodec.h"
#include "export/TextExport.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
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
    "Cards are numbered from 1 in file order. CONTENTS - reads the contents from standard\n"
    "input. Text on the terminal is UTF-8; card files keep their Windows-1252 bytes.\n";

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
};

using CommandRunner = void (*)(const CommandLine&, Terminal&);

struct CommandSpec {
    std::string_view name;
    std::size_t minOperands;
    std::size_t maxOperands;
    bool takesSearchOptions;
    CommandRunner run;
};

void runCount(const CommandLine&, Terminal&);
void runList(const CommandLine&, Terminal&);
void runShow(const CommandLine&, Terminal&);
void runAdd(const CommandLine&, Terminal&);
void runRemove(const CommandLine&, Terminal&);
void runSearch(const CommandLine&, Terminal&);
void runExport(const CommandLine&, Terminal&);

constexpr CommandSpec kCommands[] = {
    {"count", 1, 1, false, runCount},   {"list", 1, 1, false, runList},
    {"show", 2, 2, false, runShow},     {"add", 2, 3, false, runAdd},
    {"remove", 2, 2, false, runRemove}, {"search", 2, 2, true, runSearch},
    {"export", 2, 2, false, runExport},
};

const CommandSpec& findCommand(std::string_view name) {
    for (const CommandSpec& spec : kCommands) {
        if (spec.name == name) return spec;
    }
    throw UsageError("unknown command '" + std::string(name) + "'");
}

void setField(CommandLine& line, SearchField field) {
    if (line.field && *line.field != field) {
        throw UsageError("give only one of --titles and --contents");
    }
    line.field = field;
}

// Only search takes options; every other word is an operand, so a title or contents may begin
// with dashes. After "--" search takes the rest as operands too.
CommandLine parseCommandLine(const std::vector<std::string>& args, const CommandSpec*& spec) {
    CommandLine line;
    line.name = args.front();
    spec = &findCommand(line.name);
    bool optionsEnded = !spec->takesSearchOptions;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            line.operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--titles") {
            setField(line, SearchField::Titles);
        } else if (word == "--contents") {
            setField(line, SearchField::Contents);
        } else if (word == "--match-case") {
            line.matchCase = true;
        } else {
            throw UsageError("unknown option '" + word + "'");
        }
    }
    if (line.operands.size() < spec->minOperands || line.operands.size() > spec->maxOperands) {
        throw UsageError("wrong number of arguments for '" + line.name + "'");
    }
    if (spec->takesSearchOptions && !line.field) {
        throw UsageError("give one of --titles or --contents");
    }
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

// What an existing FILE operand holds.
struct CardFileState {
    bool legacy = false;  // the older 332-byte layout, converted before use
    int count = 0;
};

// Recognises a card file without changing it. The older layout carries no tag, so it is
// accepted only when the length is a whole number of its records; anything else without the
// tag is not a card file and is never rewritten.
CardFileState inspectCardFile(const fs::path& file) {
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        throw CommandError(file.string() + ": no such file");
    }
    if (ec) throw CommandError(file.string() + ": " + ec.message());
    if (fs::is_directory(status)) {
        throw CommandError(file.string() + ": is a folder, not a card file");
    }
    if (!fs::is_regular_file(status)) throw CommandError(file.string() + ": not a card file");

    if (!isLegacyFile(file)) return {false, CountCards(file)};

    std::uintmax_t length = fs::file_size(file, ec);
    if (ec) throw CommandError(file.string() + ": " + ec.message());
    if (length % kLegacyRecordSize != 0) throw CommandError(file.string() + ": not a card file");
    std::int64_t count = roundedRecordCount(length, kLegacyRecordSize);
    if (count > kMaxCards) {
        throw CommandError(file.string() + ": holds more than " + std::to_string(kMaxCards) +
                           " cards");
    }
    return {true, static_cast<int>(count)};
}

// Converts a file of the older layout the way the program does, keeping the ".bak" copy.
void bringUpToDate(const fs::path& file, const CardFileState& state, std::ostream& err) {
    if (!state.legacy) return;
    convertLegacyFile(file, [&](const fs::path& backup) {
        err << kPrefix << "note: " << file.string() << " in version 1.02 has been saved as "
            << backup.string() << " and converted to the current layout\n";
    });
}

// An existing card file, converted when needed, with its card count.
CardFileState openExisting(const fs::path& file, std::ostream& err) {
    CardFileState state = inspectCardFile(file);
    bringUpToDate(file, state, err);
    return state;
}

// ---------------------------------------------------------------------------------------------
// Text between the terminal and the card

std::string toTerminal(std::string_view cardBytes) { return cp1252::toUtf8(cardBytes); }

// A line break typed on the terminal (LF) becomes the CR LF pair a card stores; a CR LF stays.
std::string withCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
        result += text[i];
    }
    return result;
}

std::string withLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

std::string readAll(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------------------------
// The commands

void runCount(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardFileState state = openExisting(file, term.err);
    term.out << state.count << '\n';
}

void runList(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    openExisting(file, term.err);
    for (std::string_view title : listTitles(file)) {
        term.out << toTerminal(trimTrailingBlanks(title)) << '\n';
    }
}

void runShow(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardNumber number = parseCardNumber(line.operands[1]);
    CardFileState state = inspectCardFile(file);
    int n = checkedCardNumber(number, state.count, file);
    bringUpToDate(file, state, term.err);

    CardRecord card = readRecord(file, n);
    std::string contents = DecodeText(card.contents());
    term.out << toTerminal(trimTrailingBlanks(card.title())) << '\n'
             << toTerminal(withLf(trimTrailingBlanks(contents))) << '\n';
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
    CardRecord card = CardRecord::make(title, EncodeText(withCrLf(cp1252::fromUtf8(contents))));

    std::error_code ec;
    if (fs::status(file, ec).type() == fs::file_type::not_found) {
        requireFolderOf(file);
        openCardFile(file);  // creates it empty
    } else {
        CardFileState state = inspectCardFile(file);
        // A converted file is one that changed; refuse a full one before converting it.
        if (state.legacy && state.count >= kMaxCards) {
            throw CardFileFullError(file.string() + " already holds " + std::to_string(kMaxCards) +
                                    " cards, the most a card file can hold. The card was not "
                                    "added.");
        }
        bringUpToDate(file, state, term.err);
    }
    term.out << insertRecord(file, card) << '\n';
}

void runRemove(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    CardNumber number = parseCardNumber(line.operands[1]);
    CardFileState state = inspectCardFile(file);
    int n = checkedCardNumber(number, state.count, file);
    bringUpToDate(file, state, term.err);
    removeRecord(file, n);
}

void runSearch(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    std::string needle = cp1252::fromUtf8(line.operands[1]);
    openExisting(file, term.err);
    for (int n : searchCards(file, *line.field, needle, line.matchCase)) term.out << n << '\n';
}

void runExport(const CommandLine& line, Terminal& term) {
    fs::path file = requireFileName(line.operands[0]);
    if (line.operands[1].empty()) throw CommandError("no export file name given");
    fs::path target(line.operands[1]);

    CardFileState state = inspectCardFile(file);
    std::error_code ec;
    fs::file_status targetStatus = fs::status(target, ec);
    if (fs::is_directory(targetStatus)) {
        throw CommandError(target.string() + ": is a folder");
    }
    if (targetStatus.type() == fs::file_type::not_found) {
        requireFolderOf(target);
    } else if (fs::equivalent(file, target, ec)) {
        // Exporting over the card file would replace every card with plain text.
        throw CommandError(target.string() + " is the card file itself");
    }
    bringUpToDate(file, state, term.err);
    writeTextExport(file, target);
}

// Messages go on one line whatever the error text holds.
std::string oneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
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
        const CommandSpec* spec = nullptr;
        CommandLine line = parseCommandLine(args, spec);
        spec->run(line, term);
        out.flush();
        if (!out) {
            err << kPrefix << "cannot write to standard output\n";
            return kExitFailure;
        }
        return kExitSuccess;
    } catch (const UsageError& e) {
        err << kPrefix << oneLine(e.what()) << '\n' << kUsage;
        return kExitUsage;
    } catch (const std::exception& e) {
        err << kPrefix << oneLine(e.what()) << '\n';
        return kExitFailure;
    } catch (...) {
        err << kPrefix << "unexpected failure\n";
        return kExitFailure;
    }
}

}  // namespace quiddex
