#pragma once
// What a screen reader is told about the controls the toolkit cannot describe by itself: a
// widget that paints itself and takes clicks is a push button, and a status label says what
// it is as well as what it shows.

#include <QString>

class QLabel;
class QWidget;

namespace quiddex {

// Shows WIDGET to screen readers as a push button named NAME; pressing it there clicks its
// middle with the left button, as the mouse would.
void exposeAsButton(QWidget* widget, const QString& name);

// Names LABEL "CAPTION: its text" (CAPTION alone while it is empty), kept up as the text changes.
void exposeAsCaptioned(QLabel* label, const QString& caption);

// Tells screen readers that LABEL's text changed, so that they read it out.
void announceTextChange(QLabel* label);

}  // namespace quiddex
