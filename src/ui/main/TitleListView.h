#pragma once
// The title list: one column of titles, one fixed-height row each. A table view lays out
// tens of thousands of equal rows at once, and its single column's width is the sideways
// extent the list scrolls to.

#include <QTableView>

namespace quiddex {

class TitleListView : public QTableView {
    Q_OBJECT
public:
    explicit TitleListView(QWidget* parent = nullptr);

    void setHorizontalExtent(int pixels);
    int horizontalExtent() const;
    void setRowHeight(int pixels);
    // Brings a title into view up or down; the list stays where the user scrolled it sideways,
    // rather than moving the title's start out of sight to show the end of its wide row.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    // Home and End go to the first and last title: the list has one column, where a table's
    // Home and End would only go to the first and last column of the row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Its rows stay one line of its font tall, whatever font it is given.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The column spans at least the visible width, so a selected row is marked across it.
    void fitColumn();

    int extent_ = 0;
};

}  // namespace quiddex
