#include "ui/main/TitleListView.h"

#include <QHeaderView>

#include <algorithm>

namespace quiddex {

TitleListView::TitleListView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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
}

void TitleListView::setHorizontalExtent(int pixels) {
    extent_ = pixels;
    fitColumn();
}

int TitleListView::horizontalExtent() const { return extent_; }

void TitleListView::fitColumn() { setColumnWidth(0, std::max(extent_, viewport()->width())); }

void TitleListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumn();
}

void TitleListView::setRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }

}  // namespace quiddex
