#pragma once
// The titles of the open card file, in file order, for the title list. Filled in one go so
// that tens of thousands of titles appear at once.

#include <QAbstractListModel>
#include <QSize>
#include <QString>

#include <vector>

namespace quiddex {

class TitleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setTitles(std::vector<QString> titles);
    void clear();
    const QString& title(int row) const { return titles_[static_cast<std::size_t>(row)]; }
    int count() const { return static_cast<int>(titles_.size()); }

    // Every row has this size; its width sets how far the list scrolls sideways.
    void setItemSize(QSize size);
    QSize itemSize() const { return itemSize_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QString> titles_;
    QSize itemSize_;
};

}  // namespace quiddex
