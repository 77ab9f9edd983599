/*
 * A flat, one-column proxy over TitleListModel. Each row maps to a 1-based record number and back.
 * With no filter, row r is card r + 1. With a filter, the rows are an ascending vector of record
 * numbers, searched with lower_bound. A reset of the source resets this model as well and drops
 * the filter. The mapping methods, the row count and mapToSource/mapFromSource all rest on cardAt
 * and rowOf.
 */
#include "ui/main/TitleFilterModel.h"

#include "ui/main/TitleListModel.h"

#include <algorithm>

namespace quiddex {

TitleFilterModel::TitleFilterModel(TitleListModel& titles, QObject* parent)
    : QAbstractProxyModel(parent), titles_(titles) {
    setSourceModel(&titles);
    // The titles are only ever replaced whole: the list shows every one of the new titles until
    // a filter is applied to them again.
    connect(&titles, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&titles, &QAbstractItemModel::modelReset, this, [this] {
        // The filter is dropped between begin and end, so views reading after the reset see every
        // new title.
        cards_.reset();
        endResetModel();
    });
}

void TitleFilterModel::showAll() {
    beginResetModel();
    cards_.reset();
    endResetModel();
}

void TitleFilterModel::showOnly(std::vector<int> cards) {
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
}

int TitleFilterModel::cardAt(int row) const {
    // Any row outside the list, negative or too large, gives 0.
    if (row < 0 || row >= rowCount()) return 0;
    // Unfiltered, row 0 holds card 1. With cards {3, 7, 9}, row 1 holds card 7.
    return cards_ ? (*cards_)[static_cast<std::size_t>(row)] : row + 1;
}

int TitleFilterModel::rowOf(int card) const {
    // A card outside 1..count is reported as not listed, even when a stale filter holds it.
    if (card < 1 || card > titles_.count()) return -1;
    if (!cards_) return card - 1;
    const auto at = std::lower_bound(cards_->begin(), cards_->end(), card);
    // With cards {3, 7, 9}, card 7 gives row 1 and card 8 gives -1.
    return at != cards_->end() && *at == card ? static_cast<int>(at - cards_->begin()) : -1;
}

int TitleFilterModel::nearestListedCard(int card) const {
    const int count = rowCount();
    if (count == 0) return 0;
    // Unfiltered, card 0 gives 1, and a card past the end gives the last card.
    if (!cards_) return std::clamp(card, 1, count);
    const auto at = std::lower_bound(cards_->begin(), cards_->end(), card);
    // With cards {3, 7, 9}, card 8 gives 9, card 1 gives 3, and card 10 falls back to 9.
    return at != cards_->end() ? *at : cards_->back();
}

QModelIndex TitleFilterModel::index(int row, int column, const QModelIndex& parent) const {
    // Only top-level indexes in column 0 exist.
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount()) return {};
    return createIndex(row, column);
}

QModelIndex TitleFilterModel::parent(const QModelIndex&) const { return {}; }

int TitleFilterModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return cards_ ? static_cast<int>(cards_->size()) : titles_.count();
}

int TitleFilterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QModelIndex TitleFilterModel::mapToSource(const QModelIndex& proxyIndex) const {
    // An index from another model maps to nothing.
    if (!proxyIndex.isValid() || proxyIndex.model() != this) return {};
    const int card = cardAt(proxyIndex.row());
    return card > 0 ? titles_.index(card - 1) : QModelIndex();
}

QModelIndex TitleFilterModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid()) return {};
    // Source row r holds card r + 1.
    const int row = rowOf(sourceIndex.row() + 1);
    return row >= 0 ? index(row, 0) : QModelIndex();
}

}  // namespace quiddex
