/*
 * Shows the program's notes file in a read-only, unwrapped text box that fills the window. Each
 * time the window becomes active, event() calls loadNotes, which finds the file through notesPath,
 * reads it whole and turns its line ends into the box's. A file that is missing or cannot be read
 * is reported, and then the window closes. Escape pressed in the box closes the window through the
 * event filter.
 */
#include "ui/help/quidxTextViewer.h"

#include "app/App.h"
#include "platform/FileAccess.h"
#include "settings/SettingKeys.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/main/quidxmain.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <optional>
#include <stdexcept>
#include <string>

namespace quiddex {

quidxTextViewer::quidxTextViewer(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxTextViewer"));
    setWindowTitle(kProgramTitle);
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Technical notes"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->installEventFilter(this);

    resize(twips(kDesignWidth), twips(kDesignHeight));
}

void quidxTextViewer::load() { app_.mainWindow().hideToolTip(); }

QString quidxTextViewer::notesPath() const {
    // The notes are named by their full path: the process's current folder is left alone.
    const QString programDir = app_.setting(keys::AppDir);
    // An unset AppDir skips the program folder. A path there that is not a plain file falls
    // through to the installed copy.
    if (!programDir.isEmpty()) {
        const QFileInfo beside(QDir(programDir), kNotesFileName);
        if (beside.isFile()) return beside.absoluteFilePath();
    }
    return app_.dataFile(kNotesFileName);
}

void quidxTextViewer::loadNotes() {
    // Cleared first, so a failed read leaves no old notes behind.
    Text1->clear();
    std::optional<std::string> notes;
    try {
        const QString path = notesPath();
        if (path.isEmpty()) throw std::runtime_error(kNotesFileName.toStdString() + ": not in the program folder nor installed");
        notes = readWholeFile(toPath(path));
        if (!notes) throw std::runtime_error(path.toStdString() + ": no such file");
    } catch (const std::exception& e) {
        writeFailureReason(e);
        // Set while the message is up, so the activations it causes do not call loadNotes again
        // and stack a second message on the first.
        reportingFailure_ = true;
        app_.prompter().inform(kProgramTitle, QStringLiteral("Could not find quidxTechNotes.txt."), PromptIcon::Exclamation);
        reportingFailure_ = false;
        close();
        return;
    }
    // Line by line, each line ended by a line break, as the box shows them.
    QString text;
    // E.g. "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; the loop drops the empty
    // piece and the CRs, giving "a\nb\n". A last line with no break still gets one, and an empty
    // file gives empty text.
    const QStringList lines = QString::fromUtf8(*notes).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The split leaves an empty piece after a last line that ends with its line break.
        if (i == lines.size() - 1 && lines[i].isEmpty()) break;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        text += line + QLatin1Char('\n');
    }
    Text1->setPlainText(text);
    setWindowTitle(QStringLiteral("Technical Notes"));
}

bool quidxTextViewer::event(QEvent* event) {
    // Every activation reads the file again, so changes made to it meanwhile show, and the box
    // starts again from the top.
    if (event->type() == QEvent::WindowActivate && !reportingFailure_) loadNotes();
    return QWidget::event(event);
}

void quidxTextViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs on every resize, including the first from the constructor, so the box always covers the
    // window.
    Text1->setGeometry(contentsRect());
}

bool quidxTextViewer::eventFilter(QObject* watched, QEvent* event) {
    // Only Escape in the box is consumed (true is returned); other keys go on to the box.
    if (watched == Text1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
