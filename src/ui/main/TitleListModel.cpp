#include "ui/main/TitleListModel.h"

#include "cardstore/CardRecord.h"
#include "ui/common/TextBridge.h"

namespace quiddex {

void TitleListModel::setTitles(TitleList titles) {
    beginResetModel();
    titles_ = std::move(titles);
    endResetModel();
}

void TitleListModel::clear() { setTitles({}); }

QString TitleListModel::title(int row) const { return fromFileBytes(titleBytes(row)); }

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // The padding blanks are invisible; drawing only the title spares laying them out.
    if (role == Qt::DisplayRole) return fromFileBytes(trimTrailingBlanks(titleBytes(index.row())));
    return {};
}

}  // namespace quiddex
