// quiddex-pdf: the desktop print's layouts painted into a PDF, for quiddex-cli print --pdf,
// which checks the card file and the card number and runs this program with them:
//   quiddex-pdf FILE OUT [--card N] [--layout L] [--paper P] [--sheet S] [--codepage N] [--file-name]
// It paints on the offscreen platform, so it needs no display.

#include "cardstore/CardText.h"
#include "cli/Cli.h"
#include "platform/FailureAdvice.h"
#include "platform/FileAccess.h"
#include "printing/CardPagePainter.h"
#include "printing/PrintSettings.h"
#include "settings/CardTextSettings.h"

#include <QDate>
#include <QGuiApplication>

#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

namespace quiddex {
namespace {

constexpr std::string_view kPrefix = "quiddex-cli: ";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PdfRequest {
    std::filesystem::path file;
    std::filesystem::path out;
    std::map<std::string, std::string> options;  // "--layout" -> "labels", ...
    bool fileNameOnFirstPage = false;
    std::optional<std::string> option(const std::string& name) const {
        const auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional(found->second);
    }
};

PdfRequest parse(int argc, char** argv) {
    PdfRequest request;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--file-name") {
            request.fileNameOnFirstPage = true;
        } else if (word == "--card" || word == "--layout" || word == "--paper" || word == "--sheet" ||
                   word == "--codepage") {
            if (i + 1 >= argc) throw UsageError(word + " needs a value");
            request.options[word] = argv[++i];
        } else {
            operands.push_back(word);
        }
    }
    if (operands.size() != 2) throw UsageError("give the card file and the PDF file");
    request.file = operands[0];
    request.out = operands[1];
    return request;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The paper, label sheet or card size the options name, over the stored choices.
void choosePaper(const PdfRequest& request, PrintOptions& options, QPageLayout& pageSetup) {
    const std::optional<std::string> paper = request.option("--paper");
    const std::optional<std::string> sheet = request.option("--sheet");
    if (sheet && options.layout != PrintLayout::Labels) throw UsageError("--sheet goes with --layout labels");
    switch (options.layout) {
        case PrintLayout::IndexCards:
            if (paper) {
                const auto size = indexCardSizeOfKey(lowered(*paper));
                if (!size) throw UsageError("'" + *paper + "' is no index card paper: give 3x5, 4x6, a6 or a7");
                options.cardSize = *size;
            }
            return;
        case PrintLayout::Labels: {
            const std::string stored(keyOf(options.sheet));
            const std::string storedPaper = stored.substr(0, stored.find('-'));
            const std::string storedGrid = stored.substr(stored.find('-') + 1);
            const std::string key = (paper ? lowered(*paper) : storedPaper) + "-" + (sheet ? lowered(*sheet) : storedGrid);
            const auto chosen = labelSheetOfKey(key);
            if (!chosen)
                throw UsageError("no sheet of labels '" + key + "': give --paper a4 or letter and --sheet 3x7 or 3x10");
            options.sheet = *chosen;
            return;
        }
        case PrintLayout::Cards:
        case PrintLayout::PhoneList:
            if (paper) {
                const auto size = pageSizeOfName(*paper);
                if (!size) throw UsageError("'" + *paper + "' is no paper this program knows (a4, letter, legal, a5, ...)");
                pageSetup.setPageSize(*size);
            }
            return;
    }
}

// The one card asked for, read from the file's own cards so that it prints as All Cards prints it.
std::unique_ptr<PrintedCards> cardNumbered(const std::filesystem::path& file, int number) {
    auto all = cardsOfFile(file);
    PrintedCard card;
    for (int i = 0; i < number; ++i)
        if (!all->next(card)) throw std::runtime_error(file.string() + " no longer holds card " + std::to_string(number));
    return oneCard(std::move(card));
}

int run(int argc, char** argv) {
    const PdfRequest request = parse(argc, argv);
    IniSettingsStore store(IniSettingsStore::defaultPath());
    applyCardTextSettings(readCardTextSettings(store));
    if (auto codePage = request.option("--codepage")) setClassicCodePage(std::stoi(*codePage));

    const PrintChoices choices = readPrintChoices(store);
    PrintOptions options = printOptionsFor(choices);
    // A script prints the same whatever the window used last: Cards unless --layout says.
    options.layout = PrintLayout::Cards;
    if (auto layout = request.option("--layout")) {
        const auto chosen = printLayoutOfKey(lowered(*layout));
        if (!chosen) throw UsageError("'" + *layout + "' is no layout: give cards, phone-list, index-cards or labels");
        options.layout = *chosen;
    }
    QPageLayout pageSetup = choices.pageSetup;
    choosePaper(request, options, pageSetup);
    options.fileName = QString::fromStdString(request.file.string());
    options.fileNameOnFirstPage = request.fileNameOnFirstPage;
    options.date = QDate::currentDate();
    options.titleFont = storedFont(store, FontTarget::Title);
    options.textFont = storedFont(store, FontTarget::Comments);

    std::unique_ptr<PrintedCards> cards = request.option("--card")
                                              ? cardNumbered(request.file, std::stoi(*request.option("--card")))
                                              : cardsOfFile(request.file);
    writeCardsPdf(*cards, options, pageSetup, request.out);
    return kExitSuccess;
}

}  // namespace
}  // namespace quiddex

int main(int argc, char** argv) {
    using namespace quiddex;
    TempFileRegistry::removeOnTerminationSignals();
    // No display is needed: the pages are painted off screen. Qt is given no arguments of ours.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's own notes (a runtime folder not set, and the like) are no news to the user of
    // a command; its failures are.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << kPrefix << message.toStdString() << '\n';
    });
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << kPrefix << e.what() << "\n(see quiddex-cli help)\n";
        return kExitUsage;
    } catch (const FileError& e) {
        std::cerr << kPrefix << failureWithAdvice(e, " ") << '\n';
        return kExitFailure;
    } catch (const std::exception& e) {
        std::cerr << kPrefix << e.what() << '\n';
        return kExitFailure;
    }
}
