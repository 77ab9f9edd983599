/*
 * Builds the prefix window and keeps its two boxes in step with the OutLine and LongAccess
 * settings. load fills the boxes from the settings; cmdSave_Click writes them back and records
 * that a save has happened. The window is deleted on close, so each opening from the menu builds
 * and loads a fresh one.
 */
#include "ui/dialer/quidxDialerOptions.h"

#include "app/App.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/Twips.h"
#include "ui/files/DialogSupport.h"
#include "ui/main/quidxmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quiddex {

namespace {

// Labels wrap so that long questions fit their fixed widths.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(at);
    label->setWordWrap(true);
    return label;
}

}  // namespace

quidxDialerOptions::quidxDialerOptions(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxDialerOptions"));
    setWindowTitle(QStringLiteral("Dialer Options"));
    // No maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    addLabel(this, "lblOutLine", QStringLiteral("What number do you dial for an outside line?"),
             twipsRect(120, 180, 4800, 255));
    // "9" and "1" are only starting text; load replaces them once settings exist.
    txtOutLine = new QLineEdit(QStringLiteral("9"), this);
    txtOutLine->setObjectName(QStringLiteral("txtOutLine"));
    txtOutLine->setAccessibleName(QStringLiteral("Outside line number"));
    txtOutLine->setGeometry(twipsRect(5040, 120, 840, 315));
    closeOnEscape(txtOutLine, this);

    addLabel(this, "lblLongAccess", QStringLiteral("What number do you dial to access long diatance?"),
             twipsRect(120, 660, 4800, 255));
    txtLongAccess = new QLineEdit(QStringLiteral("1"), this);
    txtLongAccess->setObjectName(QStringLiteral("txtLongAccess"));
    txtLongAccess->setAccessibleName(QStringLiteral("Long distance number"));
    txtLongAccess->setGeometry(twipsRect(5040, 600, 840, 315));
    closeOnEscape(txtLongAccess, this);

    addLabel(this, "lblNote",
             QStringLiteral("Leave the input boxes blank if you do not want long distance or outside line "
                            "automatically added when dialing."),
             twipsRect(120, 1140, 5760, 735));

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(twipsRect(4680, 2040, 1200, 435));
    connect(cmdSave, &QPushButton::clicked, this, &quidxDialerOptions::cmdSave_Click);

    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

void quidxDialerOptions::load() {
    app_.mainWindow().hideToolTip();
    const QString outLine = app_.setting(keys::OutLine);
    const QString longAccess = app_.setting(keys::LongAccess);
    // Nothing stored yet: the boxes keep the usual prefixes as a suggestion.
    if (outLine.isEmpty() && longAccess.isEmpty() && app_.setting(keys::DialerOptionsSaved) != QLatin1String("True"))
        return;
    txtOutLine->setText(outLine);
    txtLongAccess->setText(longAccess);
}

void quidxDialerOptions::cmdSave_Click() {
    // Blank boxes are stored as blank, which the note says means no prefix is added; the window
    // stays open after saving.
    app_.storeSetting(keys::OutLine, txtOutLine->text());
    app_.storeSetting(keys::LongAccess, txtLongAccess->text());
    // Written even when both values are blank, because load needs it to tell a chosen blank from a
    // setting that was never stored.
    app_.storeSetting(keys::DialerOptionsSaved, QStringLiteral("True"));
}

}  // namespace quiddex
