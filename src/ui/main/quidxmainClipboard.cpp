// The clipboard commands of the main window: Cut, Copy and Paste on the contents box, and the
// clipboard viewer.

#include "app/App.h"
#include "ui/common/Clipboard.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/main/quidxmain.h"
#include "ui/search/Search.h"
#include "ui/search/quidxClipboard.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace quiddex {
namespace {

// The selection as plain text, its line breaks as the clipboard carries them.
QString selectedPlainText(const QTextCursor& selection) {
    QString text = selection.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// Text from other programs may end its lines in CR LF or a lone CR; the box keeps LF, and
// each line break goes into the card as one CR LF.
QString withBoxLineBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

void quidxmain::Copy() {
    const QTextCursor selection = txtComments->textCursor();
    // Copying nothing keeps what the clipboard holds rather than emptying it.
    if (!selection.hasSelection()) return;
    app_.clipboard().clear();
    app_.clipboard().setText(selectedPlainText(selection));
}

void quidxmain::Cut() {
    QTextCursor selection = txtComments->textCursor();
    if (!selection.hasSelection()) return;
    app_.clipboard().clear();
    app_.clipboard().setText(selectedPlainText(selection));
    selection.removeSelectedText();
    txtComments->setTextCursor(selection);
    keepContentsChange();
}

void quidxmain::Paste() {
    const QString pasted = withBoxLineBreaks(app_.clipboard().text());
    // Nothing to paste (an empty clipboard, or only a picture): the selection stays.
    if (pasted.isEmpty()) return;
    QTextCursor at = txtComments->textCursor();
    // The box's length limit cuts what does not fit from the end of the pasted text, in the
    // same undo step, and the user is told; the clipboard still holds all of it.
    pasting_ = true;
    at.beginEditBlock();
    at.insertText(pasted);
    at.endEditBlock();
    pasting_ = false;
    txtComments->setTextCursor(at);
    keepContentsChange();
}

void quidxmain::tellWhatWasLeftOut(qsizetype leftOut) {
    const QString what = leftOut == 1 ? QStringLiteral("the last character of the pasted text was")
                                      : QStringLiteral("the last ") + QString::number(leftOut) +
                                            QStringLiteral(" characters of the pasted text were");
    app_.prompter().inform(kProgramTitle,
                           QStringLiteral("A card holds at most 600 characters of text (a line break counts two), "
                                          "so ") +
                               what + QStringLiteral(" left out.\rThe clipboard still holds the whole text."));
}

void quidxmain::keepContentsChange() {
    // A change is written back when the focus leaves the contents box. From the toolbar or
    // while another box has the focus, the box was left before the change: it is written back
    // now, under the same rule, or a list click would lose it.
    if (!txtComments->hasFocus()) UpdateCurrentRecord();
}

void quidxmain::showClipboard() { bringForwardOrOpen(clipboardViewer_, app_, this); }

quidxClipboard* quidxmain::clipboardViewer() const {
    return clipboardViewer_ && clipboardViewer_->isVisible() ? clipboardViewer_.data() : nullptr;
}

void quidxmain::showSearch() { bringForwardOrOpen(searchWindow_, app_, this); }

Search* quidxmain::searchWindow() const {
    return searchWindow_ && searchWindow_->isVisible() ? searchWindow_.data() : nullptr;
}

}  // namespace quiddex
