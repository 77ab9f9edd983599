/*
 * A table view set up as a one-column, single-selection title list with fixed, equal rows. The row
 * height follows the font: the font height plus 2. The column width is the larger of the stored
 * extent and the viewport width, recomputed on every resize. The overrides stop focus from
 * choosing a row and stop clicks below the last row from clearing the selection. They also make
 * Home and End jump to the first and last row, and keep the sideways scroll when a row is scrolled
 * into view.
 */
#include "ui/main/TitleListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace quiddex {

TitleListView::TitleListView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // In Fixed mode every row takes the default section size, which setRowHeight sets.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps small row heights and column widths from being raised to the style's
    // minimum.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // titles carry their padding blanks
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabKeyNavigation(false);
    // For a font 13 pixels high, rows are 15.
    setRowHeight(fontMetrics().height() + 2);
}

void TitleListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // This runs after the base handling, so fontMetrics already reflects the new font.
    if (event->type() == QEvent::FontChange) setRowHeight(fontMetrics().height() + 2);
}

void TitleListView::setHorizontalExtent(int pixels) {
    extent_ = pixels;
    fitColumn();
}

int TitleListView::horizontalExtent() const { return extent_; }

// An extent of 300 in a 400-pixel viewport gives a column 400 wide.
void TitleListView::fitColumn() { setColumnWidth(0, std::max(extent_, viewport()->width())); }

void TitleListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // This runs after the base resize, so viewport() already has its new width.
    fitColumn();
}

void TitleListView::focusInEvent(QFocusEvent* event) {
    // If a row is already current, or there is no selection model, focus is handled as usual.
    if (currentIndex().isValid() || !selectionModel()) {
        QTableView::focusInEvent(event);
        return;
    }
    // Taking the focus chooses no title: the item view would make the first row current, and
    // a current row is a card shown.
    const QSignalBlocker quiet(selectionModel());
    QTableView::focusInEvent(event);
    selectionModel()->clearCurrentIndex();
}

void TitleListView::mousePressEvent(QMouseEvent* event) {
    // Below the last title there is no card to choose; the item view would unmark the card
    // that is still shown.
    if (!indexAt(event->position().toPoint()).isValid()) {
        // The press is accepted, so it goes no further.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

QModelIndex TitleListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // This uses the model's top-level row count; an empty model falls through to the base
    // behaviour.
    if ((action == MoveHome || action == MoveEnd) && model() && model()->rowCount() > 0)
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, 0);
    return QTableView::moveCursor(action, modifiers);
}

void TitleListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The sideways position is saved before the base scroll and restored after it, so only the
    // vertical position changes.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

// This sets the default size, which applies to every row in Fixed mode.
void TitleListView::setRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }

}  // namespace quiddex
