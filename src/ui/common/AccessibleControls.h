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

// Lets the keyboard use WIDGET, a picture or link that takes only clicks otherwise: Tab stops
// there, the focus shows (a link's colours swap for the selection's, a framed picture's frame
// thickens, a picture button draws the focus frame), and Space or Enter clicks its middle as the
// mouse would.
void makeKeyboardClickable(QWidget* widget);

// Tells screen readers that LABEL's text changed, so that they read it out.
void announceTextChange(QLabel* label);

}  // namespace quiddex
