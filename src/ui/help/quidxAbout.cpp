/*
 * A fixed-size about window that shows one drawn picture filling it and closes on Escape. The
 * constructor sizes the window and the picture from the design size in twips. load, called
 * separately, hides the main window's tooltip, paints the background and puts the version text
 * from the app state into the title.
 */
#include "ui/help/quidxAbout.h"

#include "app/App.h"
#include "ui/common/Twips.h"
#include "ui/help/HelpPictures.h"
#include "ui/main/quidxmain.h"

#include <QKeyEvent>
#include <QLabel>

namespace quiddex {

quidxAbout::quidxAbout(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxAbout"));
    setWindowTitle(QStringLiteral("About Quiddex"));
    // A fixed dialog frame, no minimise or maximise button, no task-bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // No control takes the focus: the window takes the keys itself.
    setFocusPolicy(Qt::StrongFocus);

    const QSize size(twips(kDesignWidth), twips(kDesignHeight));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), size));
    // Drawn at the label's own size, so the picture fills it exactly without being scaled.
    Image1->setPixmap(drawnPicture(QStringLiteral(":/pictures/about.svg"), size));
    setFixedSize(size);
}

void quidxAbout::load() {
    app_.mainWindow().hideToolTip();
    // Without auto-fill the palette's window colour would not be painted behind the picture.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, kBackground);
    setPalette(background);
    // The title becomes "Quiddex", three spaces, "Version " and then the stored VersionText.
    setWindowTitle(QStringLiteral("Quiddex") + QStringLiteral("   Version ") + app_.state().VersionText);
}

void quidxAbout::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window; any other key goes on to QWidget's handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quiddex
