/*
 * Helpers the file windows share: the file-name part of a path, a fixed-frame dialog setup that
 * deletes the window on close, two grid layouts around a FileBrowser's lists, and two event
 * filters. TipHider and EscapeCloser are parented to the control they watch, so each is destroyed
 * with it.
 */
#include "ui/files/DialogSupport.h"

#include "ui/common/FileBrowser.h"
#include "ui/main/quidxmain.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace quiddex {
namespace {

class TipHider : public QObject {
public:
    TipHider(QObject* parent, quidxmain& main) : QObject(parent), main_(main) {}

protected:
    // Returns false so the mouse move still reaches the control; the main window's tip is only
    // hidden on the side.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) main_.hideToolTip();
        return false;
    }

private:
    quidxmain& main_;
};

class EscapeCloser : public QObject {
public:
    EscapeCloser(QObject* parent, QWidget* window) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Escape is consumed after the window is closed, so the text box does not handle it as
        // well.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            window_->close();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

QString FileNameOnly(const QString& TempFileName) {
    const qsizetype last = TempFileName.lastIndexOf(QLatin1Char('/'));
    // last >= 1 keeps a "/" at index 0: "/a/b.quidx" gives "b.quidx", "/b.quidx" stays whole, and
    // a name with no "/" (index -1) is returned unchanged.
    return last >= 1 ? TempFileName.mid(last + 1) : TempFileName;
}

void makeFixedDialog(QWidget* window, const char* objectName, const QString& caption) {
    window->setObjectName(QLatin1String(objectName));
    window->setWindowTitle(caption);
    // CustomizeWindowHint drops the default frame buttons, so only the listed title, system menu
    // and close box appear.
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
}

void hideTipOnMouseMove(QWidget* control, quidxmain& main) {
    auto* hider = new TipHider(control, main);
    // Without mouse tracking a control gets MouseMove only while a button is held; a scroll area's
    // mouse events arrive at its viewport, so the viewport gets tracking and the same filter.
    control->setMouseTracking(true);
    control->installEventFilter(hider);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(hider);
    }
}

void closeOnEscape(QLineEdit* box, QWidget* window) { box->installEventFilter(new EscapeCloser(box, window)); }

QPushButton* layOutOpenDialog(QWidget* dialog, FileBrowser& browser) {
    auto* cmdOpen = new QPushButton(QStringLiteral("Open"), dialog);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(browser.File1, 0, 0, 2, 1);
    grid->addWidget(browser.Dir1, 0, 1);
    grid->addWidget(browser.Drive1, 1, 1);
    grid->addWidget(cmdOpen, 2, 1, Qt::AlignRight);
    // SetFixedSize pins the dialog to the layout's size hint, which the fixed list sizes below
    // decide.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    browser.File1->setFixedSize(180, 190);
    browser.Dir1->setFixedSize(180, 160);
    return cmdOpen;
}

void layOutNameDialog(QWidget* dialog, FileBrowser& browser, QLabel* label, QLineEdit* name, QPushButton* okay,
                      QPushButton* cancel) {
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(label, 0, 0);
    grid->addWidget(name, 1, 0);
    grid->addWidget(browser.File1, 2, 0, 2, 1);
    grid->addWidget(browser.Dir1, 1, 1, 2, 1);
    grid->addWidget(browser.Drive1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okay);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    browser.File1->setFixedSize(180, 170);
    browser.Dir1->setFixedSize(180, 180);
    // A click in the file list copies the clicked name into the name box.
    QObject::connect(browser.File1, &FileList::fileClicked, name, &QLineEdit::setText);
}

}  // namespace quiddex
