#pragma once
// Small pieces every file window shares: the dialog frame, the file-name part of a path, and
// the hover-tip and Escape handling of single controls.

#include "ui/common/TextBridge.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quiddex {

class FileBrowser;

class quidxmain;

// The card files the Default File and Delete windows list: this program's and those of the
// previous generation.
inline const QString kCardFilePatterns = QStringLiteral("*.quidx;*.quodx");

// The file-name part of a path: what follows the last "/" after the first character (so a
// file in the root folder keeps its "/").
QString FileNameOnly(const QString& TempFileName);

// A modeless window with a fixed single border, a close box and no minimise or maximise
// button, destroyed when it is closed.
void makeFixedDialog(QWidget* window, const char* objectName, const QString& caption);

// The open-file dialogs' layout: the file list beside the folder list and the drive box, and
// under them the Open button (`cmdOpen`), which is returned.
QPushButton* layOutOpenDialog(QWidget* dialog, FileBrowser& browser);

// The layout of a window where a new file is named: the label and the name box over the file
// list, the folder list beside them, the drive box under it, and the two buttons at the foot.
// A click on a listed file puts its name in the box.
void layOutNameDialog(QWidget* dialog, FileBrowser& browser, QLabel* label, QLineEdit* name, QPushButton* okay,
                      QPushButton* cancel);

// Hides the main window's hover tip whenever the mouse moves over the control.
void hideTipOnMouseMove(QWidget* control, quidxmain& main);

// Escape in the text box closes the window.
void closeOnEscape(QLineEdit* box, QWidget* window);

}  // namespace quiddex
