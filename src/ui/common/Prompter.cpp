/*
 * Shows the program's messages and input boxes as Qt's modal QMessageBox and QInputDialog, each
 * parented to the window active at the time. Text is first changed from carriage-return line
 * breaks to line feeds and is always shown as plain text. The program's icon and button sets are
 * mapped onto Qt's, and the button pressed is mapped back to a PromptAnswer.
 */
#include "ui/common/Prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace quiddex {
namespace {

// Messages keep the program's carriage-return line breaks; Qt's boxes want line feeds.
QString forDisplay(QString text) {
    // CR LF is replaced first, so that each pair becomes one line feed and not two: "a\r\nb" gives
    // "a\nb", not "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// PromptIcon::None, and any value not listed, falls through to a box without an icon.
QMessageBox::Icon boxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information: return QMessageBox::Information;
        case PromptIcon::Question: return QMessageBox::Question;
        case PromptIcon::Exclamation: return QMessageBox::Warning;
        case PromptIcon::Critical: return QMessageBox::Critical;
        case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

PromptAnswer QtPrompter::message(const QString& title, const QString& text, PromptIcon icon,
                                 PromptButtons buttons) {
    QMessageBox box(boxIcon(icon), title, forDisplay(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Messages name files and cards: shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case PromptButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case PromptButtons::RetryCancel:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            break;
    }
    // Any result not listed here, Ok among them, is answered as Ok.
    switch (box.exec()) {
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Retry: return PromptAnswer::Retry;
        case QMessageBox::Cancel: return PromptAnswer::Cancel;
        default: return PromptAnswer::Ok;
    }
}

std::optional<QString> QtPrompter::input(const QString& title, const QString& prompt,
                                         const QString& preset) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(forDisplay(prompt));
    box.setTextValue(preset);
    // The prompt is shown as it is, never read as markup.
    for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    // Cancel or the close box gives nothing, so that a caller can tell it apart from an accepted
    // empty text.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

}  // namespace quiddex
