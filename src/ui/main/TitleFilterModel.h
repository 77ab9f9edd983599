#pragma once
// The titles the list shows: every title of the open file, or only the cards a filter lets
// through. A proxy over the title list, so a row of the list maps to a record number of the
// file and back; the commands act by record number and never by row.

#include <QAbstractProxyModel>

#include <optional>
#include <vector>

namespace quiddex {

class TitleListModel;

class TitleFilterModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit TitleFilterModel(TitleListModel& titles, QObject* parent = nullptr);

    // Every title again.
    void showAll();
    // Only these cards (record numbers, ascending).
    void showOnly(std::vector<int> cards);
    bool showsAll() const { return !cards_.has_value(); }

    // The record number listed in a row; 0 for none.
    int cardAt(int row) const;
    // The row that lists a card; -1 when the card is not listed.
    int rowOf(int card) const;
    // The first listed card from `card` on, else the last one before it; 0 when none is listed.
    int nearestListedCard(int card) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    TitleListModel& titles_;
    // Record numbers listed; none while every title is.
    std::optional<std::vector<int>> cards_;
};

}  // namespace quiddex
