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

QString TitleListModel::title(int row) const {
    if (titles_.layout() == RecordLayout::Classic) return fromFileBytes(titleBytes(row), RecordLayout::Classic);
    // As wide as a classic title: the text, then blanks to 64 characters.
    QString text = fromFileBytes(trimTrailingBlanks(titleBytes(row)), RecordLayout::Unicode);
    const auto characters = static_cast<qsizetype>(text.toUcs4().size());
    if (characters < static_cast<qsizetype>(kUnicodeTitleChars))
        text += QString(static_cast<qsizetype>(kUnicodeTitleChars) - characters, QLatin1Char(' '));
    return text;
}

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // The padding blanks are invisible; drawing only the title spares laying them out.
    if (role == Qt::DisplayRole) return fromFileBytes(trimTrailingBlanks(titleBytes(index.row())), titles_.layout());
    return {};
}

}  // namespace quiddex
