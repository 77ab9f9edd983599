// The editing commands of the main window: add, save, retitle, cancel and delete a card, and
// the Browsing / Adding / Retitling states they move between.

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "ui/common/FailureReason.h"
#include "ui/common/FitText.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/main/CardChanges.h"
#include "ui/main/TitleFilter.h"
#include "ui/main/TitleFilterModel.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QLabel>
#include <QLineEdit>
#include "ui/main/TitleListView.h"
#include <QPlainTextEdit>

namespace quiddex {

bool quidxmain::isAdding() const { return mode() == EditMode::Adding; }

bool quidxmain::isRetitling() const { return mode() == EditMode::Retitling; }

void quidxmain::setMode(EditMode mode) {
    if (s_.mode_ == mode) return;
    s_.mode_ = mode;
    emit modeChanged(mode);
}

void quidxmain::updateActionStates() {
    // Typing into the title box makes sense only for a card that is not in the file.
    txtName->setEnabled(mode() != EditMode::Browsing);
    showStateWarning();
    mnuPrint->setEnabled(!s_.CurrentFile.isEmpty());
    mnuPrintPreview->setEnabled(!s_.CurrentFile.isEmpty());
    mnuPrintCurrentCard->setEnabled(!txtName->text().isEmpty() || !txtComments->toPlainText().isEmpty());
}

void quidxmain::showWarning(const QString& text, int widthTwips) {
    txtWarning->setText(text);
    txtWarning->resize(twips(widthTwips), txtWarning->height());
    widenToText(txtWarning);
    txtWarning->show();
}

void quidxmain::showStateWarning() {
    // The warning says which edit is under way, for as long as it is.
    if (isRetitling())
        showWarning(QStringLiteral(" Title Edit Not Saved"), 1750);
    else if (isAdding())
        showWarning(QStringLiteral(" New Card Not Saved"), 1850);
    else
        txtWarning->hide();
}

void quidxmain::AddCard() {
    if (!putBackRetitledCard()) return;
    if (s_.CurrentFile.isEmpty()) {
        if (app_.prompter().askYesNo(kProgramTitle,
                                     QStringLiteral("A card file isn't open\rWould you like to create one?")) &&
            openNewFileWindow)
            openNewFileWindow();
        return;
    }
    emptyBoxes();
    setMode(EditMode::Adding);
    txtName->setFocus();
    showStatus(QStringLiteral("Adding Card"));
}

void quidxmain::SaveCard(SaveForm form) {
    // Nothing to store: the edit under way goes on, and its warning stays.
    if (s_.CurrentFile.isEmpty() || txtName->text().isEmpty()) return;
    if (form == SaveForm::Toolbar && mode() == EditMode::Browsing) {
        bool duplicate = app_.prompter().askYesNo(
            kProgramTitle, QStringLiteral("You Are Not Adding A New Card Or Editing A Title,\r"
                                          "    Would You Like To Make A Duplicate Card."));
        if (!duplicate) return;
    }
    txtWarning->hide();
    Picture3->repaint();  // the warning is gone before the file is rewritten
    if (isRetitling()) {
        // A title the file cannot hold, kept from a conversion, stays in the box: the title edit
        // goes on, the card still out of the file.
        const SaveOutcome saved = saveBoxes();
        if (saved == SaveOutcome::KeptInBoxes || (saved == SaveOutcome::Failed && !putBackCardOutOfFile())) {
            stayRetitling();
            return;
        }
        if (saved == SaveOutcome::Stored && cardOutOfFile_ && shownRecord_)
            recordCardChange(new CardReplaced(toPath(s_.CurrentFile), QStringLiteral("Edit Title"), *cardOutOfFile_, *shownRecord_));
    } else if (const SaveOutcome saved = saveBoxes(); saved == SaveOutcome::Stored) {
        if (shownRecord_) recordCardChange(new CardAdded(toPath(s_.CurrentFile), *shownRecord_));
    } else if (isAdding()) {
        if (saved == SaveOutcome::KeptInBoxes) {
            // The user keeps the new card to change its text: it is still being added.
            updateActionStates();
            return;
        }
        // The new card stays in the boxes, but it is no card of the file.
        forgetShownCard();
        showStatus({});
    }
    cardOutOfFile_.reset();
    setMode(EditMode::Browsing);
    // Also after a duplicate, when the mode stays Browsing.
    updateActionStates();
    SetHScroll();
    if (form == SaveForm::Toolbar) txtComments->setFocus();
}

bool quidxmain::storeRetitledCard() { return SaveTheRecord() || putBackCardOutOfFile(); }

bool quidxmain::putBackCardOutOfFile() {
    // The failure has been reported; the card goes back as it was before its title was edited.
    if (!cardOutOfFile_) return false;
    try {
        insertAndShow(*cardOutOfFile_);
        return true;
    } catch (const std::exception& e) {
        writeFailureReason(e);
        return false;
    }
}

void quidxmain::stayRetitling() {
    // The card could not be put back into the file: it stays in the boxes, and the window shows
    // that its title edit is still under way.
    showStatus(QStringLiteral("Editing Title"));
    updateActionStates();
}

void quidxmain::EditTitle() {
    // While a new card is typed, a title edit would take the previously shown card out of the
    // file under the typed title.
    if (isAdding()) return;
    if (txtName->text().isEmpty() || s_.CurrentFile.isEmpty() || s_.CurrentCard < 1) return;
    if (!isRetitling()) {
        showWarning(QStringLiteral(" Title Edit Not Saved"), 1750);
        s_.TitleBeforeEdit = txtName->text();
        try {
            // Kept as it was in the file, to be put back if it cannot be stored again.
            cardOutOfFile_ = readRecord(toPath(s_.CurrentFile), s_.CurrentCard);
            RemoveCurrentCard();
        } catch (const CardFileChangedError&) {
            cardOutOfFile_.reset();
            txtWarning->hide();
            cardFileChangedElsewhere();
            return;
        } catch (const std::exception& e) {
            // The card is still in the file: stay in Browsing.
            cardOutOfFile_.reset();
            txtWarning->hide();
            ErrorMessage(ErrorReport::NoFileSpecifiedBox, e);
            return;
        }
        setMode(EditMode::Retitling);
        showStatus(QStringLiteral("Editing Title"));
    }
    txtName->setFocus();
}

void quidxmain::CancelEdit(CancelForm form) {
    txtWarning->hide();
    Picture3->repaint();  // the warning is gone before the card is put back
    if (isRetitling()) {
        if (form == CancelForm::Toolbar) txtName->setText(s_.TitleBeforeEdit);
        if (!storeRetitledCard()) {
            stayRetitling();
            return;
        }
        cardOutOfFile_.reset();
        setMode(EditMode::Browsing);
        emptyBoxes();
        showStatus({});
        List1->setFocus();
        OpenEntryJustSaved();
    } else if (isAdding()) {
        discardNewCard();
        List1->setFocus();
        if (s_.CurrentCard != 0) OpenCurrentRecord();
    }
}

void quidxmain::discardNewCard() {
    emptyBoxes();
    setMode(EditMode::Browsing);
    showStatus({});
}

bool quidxmain::putBackRetitledCard() {
    if (!isRetitling()) return true;
    CancelEdit(CancelForm::Toolbar);
    return !isRetitling();
}

void quidxmain::DeleteCard() {
    if (isAdding()) return;  // it would delete the previously shown card under the typed title
    if (!putBackRetitledCard()) return;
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
    if (!putBackRetitledCard()) return;
    QModelIndex selected = List1->currentIndex();
    if (!selected.isValid() || s_.CurrentCard < 1) return;
    QString question = QStringLiteral("Are you sure you want to delete\r\n") + titles_->title(listedRow(selected));
    if (!app_.prompter().askYesNo(kProgramTitle, question)) return;
    removeShownCard();
}

void quidxmain::removeShownCard() {
    try {
        const std::optional<StoredCard> removed = shownRecord_;
        RemoveCurrentCard();
        if (removed) recordCardChange(new CardDeleted(toPath(s_.CurrentFile), *removed));
        RefreshList();
        // Under a filter the card shown next is the next one listed, when any is.
        if (filter_->active() && titles_->count() > 0)
            s_.CurrentCard = filter_->model().nearestListedCard(s_.CurrentCard);
        if (!filter_->active() || titles_->count() == 0 || s_.CurrentCard > 0) {
            OpenEntryJustSaved();
        } else {
            emptyBoxes();
            showStatus(listStatus(titles_->count()));
        }
        SetHScroll();
    } catch (const CardFileChangedError&) {
        cardFileChangedElsewhere();
    } catch (const std::exception& e) {
        ErrorMessage(ErrorReport::NoFileSpecifiedBox, e);
    }
}

}  // namespace quiddex
