// Undo and Redo of the main window's changes to the open card file, on one undo stack.

#include "app/App.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/files/FileCommands.h"
#include "ui/main/CardChanges.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>

namespace quiddex {

void quidxmain::connectUndo() {
    changes_ = new QUndoStack(this);
    QAction* undo = item(QStringLiteral("mnuUndo"));
    QAction* redo = item(QStringLiteral("mnuRedo"));
    // Window-wide, but a text box with the focus takes these keys for its own typing.
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The stack names the change: "Undo Delete Card "Smith, Ann"". A "&" in a title is no
    // mnemonic.
    auto caption = [](const QString& verb, bool can, QString change) {
        return can ? verb + QLatin1Char(' ') + change.replace(QLatin1Char('&'), QStringLiteral("&&")) : verb;
    };
    auto showStack = [this, undo, redo, caption] {
        undo->setEnabled(changes_->canUndo());
        redo->setEnabled(changes_->canRedo());
        undo->setText(caption(QStringLiteral("&Undo"), changes_->canUndo(), changes_->undoText()));
        redo->setText(caption(QStringLiteral("&Redo"), changes_->canRedo(), changes_->redoText()));
    };
    connect(changes_, &QUndoStack::indexChanged, this, showStack);
    connect(changes_, &QUndoStack::canUndoChanged, this, showStack);
    connect(changes_, &QUndoStack::canRedoChanged, this, showStack);
    showStack();
    connect(undo, &QAction::triggered, this, [this] { undoCardChange(); });
    connect(redo, &QAction::triggered, this, [this] { redoCardChange(); });
}

void quidxmain::recordCardChange(CardChange* change) { changes_->push(change); }

void quidxmain::showImportedCards(std::unique_ptr<CardChange> import) {
    fileCommands().openFile(s_.CurrentFile);
    if (import) recordCardChange(import.release());
}

bool quidxmain::readyForUndo() {
    if (s_.CurrentFile.isEmpty()) return false;
    // As choosing another title does: a retitled card goes back, a new card is dropped, and the
    // shown card's edits go into the file (a change of their own, undone first).
    if (!putBackRetitledCard()) return false;
    if (isAdding()) discardNewCard();
    return txtName->text().isEmpty() || UpdateCurrentRecord();
}

void quidxmain::undoCardChange() {
    if (!readyForUndo() || !changes_->canUndo()) return;
    auto* change = static_cast<CardChange*>(const_cast<QUndoCommand*>(changes_->command(changes_->index() - 1)));
    changes_->undo();
    if (!change->failure().empty() && !change->foundFileChanged()) {
        // The file is as it was: the stack goes back to match it.
        change->skipFileOnce();
        changes_->redo();
    }
    showAfterCardChange(*change, QStringLiteral("undone"));
}

void quidxmain::redoCardChange() {
    if (!readyForUndo() || !changes_->canRedo()) return;
    auto* change = static_cast<CardChange*>(const_cast<QUndoCommand*>(changes_->command(changes_->index())));
    changes_->redo();
    if (!change->failure().empty() && !change->foundFileChanged()) {
        change->skipFileOnce();
        changes_->undo();
    }
    showAfterCardChange(*change, QStringLiteral("redone"));
}

void quidxmain::showAfterCardChange(const CardChange& change, const QString& done) {
    if (change.foundFileChanged()) {
        // The file is not as the changes left it: none of them can be undone any more.
        changes_->clear();
        forgetShownCard();
        emptyBoxes();
        showStatus({});
        RefreshList();
        app_.prompter().inform(kProgramTitle,
                               QStringLiteral("This card file was changed by another program, so the change was "
                                              "not %1.\rThe list now shows the file as it is.")
                                   .arg(done),
                               PromptIcon::Exclamation);
        return;
    }
    if (!change.failure().empty()) {
        writeFailureReason(change.failure());
        app_.prompter().inform(kProgramTitle,
                               QStringLiteral("The change could not be %1:\r").arg(done) +
                                   QString::fromStdString(change.failure()),
                               PromptIcon::Exclamation);
        return;
    }
    // The card the change restored is shown; a card taken away leaves none shown.
    s_.CurrentCard = 0;
    emptyBoxes();
    RefreshList();
    if (change.cardToShow() > 0)
        showCard(change.cardToShow());
    else
        showStatus(listStatus(titles_->count()));
}

}  // namespace quiddex
