// The characters a card file can hold: the question when the boxes hold text a classic file
// cannot keep, and the conversion of the open file to a Unicode card file.

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "settings/CardTextSettings.h"
#include "settings/FontValue.h"
#include "settings/SettingKeys.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Yield.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QActionGroup>
#include <QUndoStack>
#include <QFile>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quiddex {

RecordLayout quidxmain::layoutForWriting(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const CardFileCheck check = checkCardFile(file);
        if (check.count > 0) return check.recordLayout();
    }
    return app_.cardTextSettings().newFilesUnicode ? RecordLayout::Unicode : RecordLayout::Classic;
}

bool quidxmain::fileCanHoldBoxes(RecordLayout& layout) {
    const std::u32string lost = charactersLostIn(txtName->text(), txtComments->toPlainText(), layout);
    if (lost.empty()) return true;
    const std::filesystem::path file = toPath(s_.CurrentFile);
    std::error_code ec;
    // A file with no cards yet holds nothing to convert or keep: its first card decides its layout.
    const bool holdsCards = std::filesystem::exists(file, ec) && CountCards(file) > 0;
    const QString kept =
        holdsCards ? QStringLiteral("The file as it is now is kept as %1; programs")
                         .arg(QFile::decodeName(legacyBackupPath(file).filename().c_str()))
                   : QStringLiteral("Programs");
    const bool convert = app_.prompter().askYesNo(
        kProgramTitle,
        QStringLiteral("This card file keeps its text in %1, which cannot hold %2.\r\r"
                       "Convert it to a Unicode card file, which holds every character? %3 that read "
                       "only classic card files cannot read a Unicode card file.\r\r"
                       "No keeps the card in the boxes, unsaved.")
            .arg(QString::fromStdString(classicCodePage().displayName()),
                 QString::fromStdString(describeCharacters(lost)), kept));
    if (!convert) return false;
    if (holdsCards && !convertOpenFileToUnicode()) return false;
    layout = RecordLayout::Unicode;
    return true;
}

bool quidxmain::convertOpenFileToUnicode() {
    const std::filesystem::path file = toPath(s_.CurrentFile);
    try {
        showStatus(QStringLiteral("Converting to Unicode"));
        repaintDuringWorkNow();
        convertToUnicode(file, {}, [](int, int) { repaintDuringWork(); });
    } catch (const std::exception& e) {
        showStatus({});
        writeFailureReason(e);
        app_.prompter().inform(kProgramTitle,
                               QStringLiteral("The card file could not be converted:\r") + reasonWithAdvice(e),
                               PromptIcon::Exclamation);
        return false;
    }
    // The changes made before name cards of the classic layout, which the file no longer holds.
    changes_->clear();
    // The cards lie in the Unicode title order now: the shown card is found again by its text.
    if (cardOutOfFile_ && cardOutOfFile_->layout() == RecordLayout::Classic)
        cardOutOfFile_ = StoredCard(asUnicodeCard(*cardOutOfFile_));
    if (shownRecord_ && shownRecord_->layout() == RecordLayout::Classic) {
        shownRecord_ = StoredCard(asUnicodeCard(*shownRecord_));
        s_.CurrentCard = findCard(file, *shownRecord_);
        if (s_.CurrentCard == 0) shownRecord_.reset();
    } else if (!shownRecord_) {
        // The boxes hold no card of the file (a new card, a card out for a title edit): the
        // number last shown names another card now.
        s_.CurrentCard = 0;
    }
    RefreshList();
    if (s_.CurrentCard > 0 && s_.CurrentCard <= titles_->count()) {
        markListRow(s_.CurrentCard - 1);
        showStatus(viewingText(titles_->count()));
    } else if (isAdding()) {
        showStatus(QStringLiteral("Adding Card"));
    } else if (isRetitling()) {
        showStatus(QStringLiteral("Editing Title"));
    }
    return true;
}

void quidxmain::ConvertToUnicode() {
    if (s_.CurrentFile.isEmpty()) {
        app_.prompter().inform(kProgramTitle, QStringLiteral("A card file isn't open"));
        return;
    }
    // The shown card's edits go into the file as it is first; edits it cannot hold go in once it
    // is converted, without a question of their own.
    const bool editsWait = shownRecord_ && !charactersLostIn(txtName->text(), txtComments->toPlainText(),
                                                             shownRecord_->layout())
                                                .empty();
    if (!txtName->text().isEmpty() && !editsWait) UpdateCurrentRecord();
    const std::filesystem::path file = toPath(s_.CurrentFile);
    try {
        const CardFileCheck check = checkCardFile(file);
        if (check.isUnicode()) {
            app_.prompter().inform(kProgramTitle, QStringLiteral("This card file is a Unicode card file already."));
            return;
        }
        if (check.count == 0) {
            app_.prompter().inform(
                kProgramTitle,
                QStringLiteral("This card file holds no cards yet. Its first card makes it a Unicode card file "
                               "when Options > Unicode for New Files is ticked, or when that card holds "
                               "characters %1 cannot hold.")
                    .arg(QString::fromStdString(classicCodePage().displayName())));
            return;
        }
    } catch (const std::exception& e) {
        ErrorMessage(ErrorReport::NoFileSpecifiedBox, e);
        return;
    }
    const QString backup = QFile::decodeName(legacyBackupPath(file).filename().c_str());
    if (!app_.prompter().askYesNo(kProgramTitle,
                                  QStringLiteral("Convert %1 to a Unicode card file, which holds every character?\r\r"
                                                 "The file as it is now is kept as %2; programs that read only "
                                                 "classic card files cannot read a Unicode card file.")
                                      .arg(QFile::decodeName(file.filename().c_str()), backup)))
        return;
    if (convertOpenFileToUnicode() && editsWait) UpdateCurrentRecord();
}

void quidxmain::buildTextMenu(QMenu* options) {
    mnuNewFilesUnicode = addItem(options, "mnuNewFilesUnicode", QStringLiteral("&Unicode for New Files"));
    mnuNewFilesUnicode->setCheckable(true);
    connect(mnuNewFilesUnicode, &QAction::triggered, this, [this](bool checked) {
        app_.storeSetting(keys::NewFilesUnicode, QString::fromStdString(formatTruthValue(checked)));
    });
    mnuCodePage = addMenu(options, "mnuCodePage", QStringLiteral("Code Pa&ge of Classic Files"));
    auto* group = new QActionGroup(mnuCodePage);
    auto add = [&](int number, const QString& caption) {
        QAction* choice = mnuCodePage->addAction(caption);
        choice->setObjectName(QStringLiteral("mnuCodePage%1").arg(number));
        choice->setCheckable(true);
        choice->setData(number);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, number] { chooseCodePage(number); });
    };
    add(0, QStringLiteral("Of My &Language (%1)")
               .arg(QString::fromStdString(CodePage::get(userCodePage()).displayName())));
    for (int number : CodePage::supported()) add(number, QString::fromStdString(CodePage::get(number).displayName()));
}

void quidxmain::showTextSettings() {
    const CardTextSettings settings = app_.cardTextSettings();
    mnuNewFilesUnicode->setChecked(settings.newFilesUnicode);
    for (QAction* choice : mnuCodePage->actions())
        choice->setChecked(choice->data().toInt() == settings.codePage);
}

void quidxmain::chooseCodePage(int number) {
    // The shown card is written back in the code page it was read in; then every classic file
    // reads in the chosen one. Edits that stay out of the file (text it cannot hold, kept from
    // a conversion) would be lost to the card read again: then the code page stays as it is.
    if (!putBackRetitledCard()) return;
    if (!txtName->text().isEmpty() && !UpdateCurrentRecord()) return;
    app_.storeSetting(keys::CodePage, number == 0 ? QString() : QString::number(number));
    applyCardTextSettings(app_.cardTextSettings());
    if (s_.CurrentFile.isEmpty()) return;
    if (isAdding()) {
        // A new card being typed stays in the boxes; only the list is read in the new code page.
        RefreshList();
        showStatus(QStringLiteral("Adding Card"));
        return;
    }
    const int shown = s_.CurrentCard;
    emptyBoxes();
    RefreshList();
    if (shown > 0 && shown <= titles_->count()) {
        s_.CurrentCard = shown;
        selectListRow(shown - 1);
    }
}

}  // namespace quiddex
