// The editing commands of the main window: add, save, retitle, cancel and delete a card, and
// the Browsing / Adding / Retitling states they move between.

#include "app/App.h"
#include "ui/common/FitText.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/common/Yield.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QLabel>
#include <QLineEdit>
#include "ui/main/TitleListView.h"
#include <QPlainTextEdit>

namespace quiddex {

bool quidxmain::isAdding() const { return s_.AddingCard && !s_.EditingTitle; }

bool quidxmain::isRetitling() const { return s_.AddingCard && s_.EditingTitle; }

void quidxmain::showWarning(const QString& text, int widthTwips) {
    txtWarning->setText(text);
    txtWarning->resize(twips(widthTwips), txtWarning->height());
    widenToText(txtWarning);
    txtWarning->show();
}

void quidxmain::AddCard() {
    putBackRetitledCard();
    if (s_.CurrentFile.isEmpty()) {
        if (app_.prompter().askYesNo(kProgramTitle,
                                     QStringLiteral("A card file isn't open\rWould you like to create one?")) &&
            openNewFileWindow)
            openNewFileWindow();
        return;
    }
    s_.AddingCard = true;
    txtName->clear();
    txtComments->clear();
    txtName->setEnabled(true);
    txtName->setFocus();
    lblViewing->setText(QStringLiteral("Adding Card"));
    showWarning(QStringLiteral(" New Card Not Saved"), 1850);
}

void quidxmain::SaveCard(SaveForm form) {
    txtWarning->hide();
    yieldToEventsNow();
    if (s_.CurrentFile.isEmpty() || txtName->text().isEmpty()) return;
    if (form == SaveForm::Toolbar && !s_.AddingCard && !s_.EditingTitle) {
        bool duplicate = app_.prompter().askYesNo(
            kProgramTitle, QStringLiteral("You Are Not Adding A New Card Or Editing A Title,\r"
                                          "    Would You Like To Make A Duplicate Card."));
        if (!duplicate) return;
    }
    SaveTheRecord();
    s_.EditingTitle = false;
    s_.AddingCard = false;
    txtName->setEnabled(false);
    SetHScroll();
    if (form == SaveForm::Toolbar) txtComments->setFocus();
}

void quidxmain::EditTitle() {
    // While a new card is typed, a title edit would take the previously shown card out of the
    // file under the typed title.
    if (isAdding()) return;
    if (txtName->text().isEmpty() || s_.CurrentFile.isEmpty() || s_.CurrentCard < 1) return;
    if (!s_.EditingTitle) {
        showWarning(QStringLiteral(" Title Edit Not Saved"), 1750);
        s_.TitleBeforeEdit = txtName->text();
        try {
            RemoveCurrentCard();
        } catch (const std::exception&) {
            // The card is still in the file: stay in Browsing.
            txtWarning->hide();
            ErrorMessage(0);
            return;
        }
        s_.AddingCard = true;
        txtName->setEnabled(true);
        s_.EditingTitle = true;
        lblViewing->setText(QStringLiteral("Editing Title"));
    }
    txtName->setFocus();
}

void quidxmain::CancelEdit(CancelForm form) {
    txtWarning->hide();
    yieldToEventsNow();
    if (isRetitling()) {
        if (form == CancelForm::Toolbar) txtName->setText(s_.TitleBeforeEdit);
        SaveTheRecord();
        txtName->setEnabled(false);
        s_.EditingTitle = false;
        s_.AddingCard = false;
        txtName->clear();
        txtComments->clear();
        lblViewing->clear();
        List1->setFocus();
        OpenEntryJustSaved();
    } else if (isAdding()) {
        s_.AddingCard = false;
        txtName->clear();
        txtComments->clear();
        txtName->setEnabled(false);
        List1->setFocus();
        lblViewing->clear();
        if (s_.CurrentCard != 0) OpenCurrentRecord();
    }
}

bool quidxmain::putBackRetitledCard() {
    if (!isRetitling()) return false;
    CancelEdit(CancelForm::Toolbar);
    return true;
}

void quidxmain::DeleteCard() {
    if (isAdding()) return;  // it would delete the previously shown card under the typed title
    putBackRetitledCard();
    if (s_.CurrentFile.isEmpty()) {
        app_.prompter().message(kApplicationTitle, QStringLiteral("No file open"), PromptIcon::None,
                                PromptButtons::Ok);
        return;
    }
    if (txtName->text().isEmpty() || s_.CurrentCard < 1) return;
    QString question = QStringLiteral("Are you sure you want to delete \r'") +
                       txtName->text().trimmed() + QStringLiteral("'");
    if (!app_.prompter().askYesNo(kProgramTitle, question)) return;
    removeShownCard();
}

void quidxmain::DeleteListedCard() {
    if (s_.CurrentFile.isEmpty() || isAdding()) return;
    putBackRetitledCard();
    QModelIndex selected = List1->currentIndex();
    if (!selected.isValid() || s_.CurrentCard < 1) return;
    QString question = QStringLiteral("Are you sure you want to delete\r\n") + titles_->title(selected.row());
    if (!app_.prompter().askYesNo(kProgramTitle, question)) return;
    removeShownCard();
}

void quidxmain::removeShownCard() {
    try {
        RemoveCurrentCard();
        RefreshList();
        OpenEntryJustSaved();
        SetHScroll();
    } catch (const std::exception&) {
        ErrorMessage(0);
    }
}

}  // namespace quiddex
