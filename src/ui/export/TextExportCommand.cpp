#include "ui/export/TextExportCommand.h"

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "cardstore/LegacyCardFile.h"
#include "export/TextExport.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Yield.h"
#include "ui/main/quidxmain.h"

#include <stdexcept>

namespace quiddex {
namespace {

const QString kExportTitle = QStringLiteral("Quiddex Export");
const QString kExportPrompt =
    QStringLiteral("Enter the file name to export to.\ra '.txt' extension is automatically added");
const QString kExportPreset = QStringLiteral("FileName");
const QString kExporting = QStringLiteral("Exporting ");

// No card file is open: the one cause the export's own text "No file open" names.
class NoFileOpen : public std::runtime_error {
public:
    NoFileOpen() : std::runtime_error("no card file is open to export") {}
};

// A typed name the export will not write to, though the disk would take it.
class RefusedName : public std::runtime_error {
public:
    explicit RefusedName(const std::exception& why) : std::runtime_error(why.what()) {}
};

// What failed and what the user can do about it.
QString failureWithWhatToDo(const std::exception& reason) {
    const QString text = dynamic_cast<const RefusedName*>(&reason)
                             ? QString::fromLocal8Bit(reason.what()) + QStringLiteral(".\rChoose another name.")
                             : reasonWithAdvice(reason);
    return QStringLiteral("The cards could not be exported.\r") + text;
}

}  // namespace

TextExportCommand::TextExportCommand(App& app, quidxmain& main) : app_(app), main_(main) {}

QString TextExportCommand::exportPath(const QString& programDir, const QString& typed) {
    // The name is a file name in the program's folder, nothing else: "../x", "/x" or "sub\x"
    // would put the text somewhere the user was not shown, so they are refused.
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')) || typed.contains(QChar(0)))
        throw std::invalid_argument("\"" + typed.toStdString() +
                                    "\" is not a file name: the text is written in the program's folder, "
                                    "so the name may not hold \"/\" or \"\\\"");
    QString folder = programDir;
    // At the root the folder already ends in the separator.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + typed + QStringLiteral(".txt");
}

void TextExportCommand::mnuExport_Click() {
    SharedState& s = app_.state();
    main_.dismissToolTip();

    const QString before = main_.statusText();
    int count = 0;
    bool exporting = false;
    try {
        // No file open: an empty name has no length to count from.
        if (s.CurrentFile.isEmpty()) throw NoFileOpen();
        count = CountCards(toPath(s.CurrentFile));

        main_.showStatus(kExporting);
        exporting = true;
        std::optional<QString> typed = app_.prompter().input(kExportTitle, kExportPrompt, kExportPreset);
        if (!typed || typed->isEmpty()) {
            restoreStatus(count, before);
            return;
        }

        const std::filesystem::path cardFile = toPath(s.CurrentFile);
        QString out;
        std::filesystem::path target;
        try {
            out = exportPath(s.ProgramDir, *typed);
            target = toPath(out);
            refuseExportOverCardFile(cardFile, target);
        } catch (const std::exception& e) {
            throw RefusedName(e);
        }
        repaintDuringWorkNow();  // "Exporting " is seen while the file is written
        // The text replaces an older file only once it is whole: a failure leaves that file,
        // or no file, rather than part of the text.
        // Only cards are exported: a file put in the card file's place that holds none fails.
        const CardFileCheck check = checkCardFile(cardFile);
        AnyLayoutReader records(cardFile, check);
        writeTextExport(records, cardFile, target);

        restoreStatus(count, before);
        app_.prompter().inform(kExportTitle, s.CurrentFile + QStringLiteral("\rhas been exported to\r") + out);
    } catch (const std::exception& e) {
        if (exporting) restoreStatus(count, before);
        reportFailure(e);
    }
}

void TextExportCommand::restoreStatus(int count, const QString& before) {
    // A new card being typed keeps its "Adding Card": it is not one of the file's cards.
    if (main_.mode() == EditMode::Adding) {
        main_.showStatus(before);
        return;
    }
    main_.showStatus(app_.state().CurrentCard != 0 ? main_.viewingText(count) : QString());
}

void TextExportCommand::reportFailure(const std::exception& reason) {
    writeFailureReason(reason);
    if (dynamic_cast<const NoFileOpen*>(&reason)) {
        app_.prompter().inform(kExportTitle, QStringLiteral("No file open"));
        return;
    }
    app_.prompter().inform(kExportTitle, failureWithWhatToDo(reason), PromptIcon::Exclamation);
}

}  // namespace quiddex
