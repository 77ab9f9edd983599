#pragma once
// The titles of the open card file, in file order, for the title list. The titles stay the
// file's bytes in one block and become text only when a row is drawn or asked for, so that
// tens of thousands of titles appear at once.

#include "cardstore/CardFile.h"

#include <QAbstractListModel>
#include <QString>

namespace quiddex {

class TitleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setTitles(TitleList titles);
    void clear();
    // The title of a row as listed: 64 characters with their blanks, in either layout.
    QString title(int row) const;
    std::string_view titleBytes(int row) const { return titles_[static_cast<std::size_t>(row)]; }
    int count() const { return static_cast<int>(titles_.size()); }
    const TitleList& titles() const { return titles_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TitleList titles_;
};

}  // namespace quiddex
