#include "ui/main/TitleListModel.h"

#include "cardstore/CardRecord.h"
#include "cardstore/CardText.h"
#include "ui/common/TextBridge.h"

#include <algorithm>

namespace quiddex {

void TitleListModel::setTitles(TitleList titles) {
    beginResetModel();
    titles_ = std::move(titles);
    endResetModel();
}

void TitleListModel::clear() { setTitles(TitleList()); }

QString TitleListModel::title(int row) const {
    const std::string_view bytes = titleBytes(row);
    if (titles_.layout() == RecordLayout::Classic) return fromFileBytes(bytes);
    // A Unicode slot pads its UTF-8 to 256 bytes; the title reads as a classic one does, 64
    // characters with their blanks.
    const std::string_view bare = bareField(bytes, RecordLayout::Unicode);
    const auto blanks = static_cast<qsizetype>(kTitleWidth) - static_cast<qsizetype>(bare.size() / 2);
    return fromFileBytes(bare, RecordLayout::Unicode) + QString(std::max<qsizetype>(blanks, 0), QLatin1Char(' '));
}

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // The padding blanks are invisible; drawing only the title spares laying them out.
    if (role == Qt::DisplayRole) return fromFileBytes(bareField(titleBytes(index.row()), titles_.layout()), titles_.layout());
    return {};
}

}  // namespace quiddex
