#pragma once
// The title list's filter at work: the text typed and whether the cards' texts count too,
// tried against the listed titles (or, for the texts, the card file) a slice at a time on the
// event loop, so that typing goes on while a long filter runs. Its model is what the list shows.

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

class QTimer;

namespace quiddex {

class FilterScan;
class TitleFilterModel;
class TitleListModel;

class TitleFilter : public QObject {
    Q_OBJECT
public:
    TitleFilter(TitleListModel& titles, QObject* parent = nullptr);
    ~TitleFilter() override;

    TitleFilterModel& model() { return *model_; }
    const TitleFilterModel& model() const { return *model_; }

    // What to filter by. The first slice runs now; a filter over a few thousand titles is done
    // before this returns, a longer one goes on from the event loop. Either way `applied` says
    // when the list shows its cards.
    void setCriteria(const QString& text, bool texts);
    // No filter: every title listed at once.
    void clear();
    bool active() const { return !text_.isEmpty(); }
    const QString& text() const { return text_; }
    bool texts() const { return texts_; }

    // The card file behind the titles, read when the texts count.
    void setFile(const std::filesystem::path& file) { file_ = file; }
    // The titles were listed again: the filter is applied to them before this returns (the
    // screen repainting meanwhile), without `applied`, as part of the listing.
    void applyNow();

signals:
    // The list shows what the filter lets through (everything, once it is cleared).
    void applied();

private:
    // A scan for the criteria, over the file when the texts count and it can be read, else over
    // the titles.
    void startScan();
    void runSlice();
    void finish();

    TitleListModel& titles_;
    TitleFilterModel* model_ = nullptr;
    QString text_;
    bool texts_ = false;
    std::filesystem::path file_;
    std::unique_ptr<FilterScan> scan_;
    QTimer* slices_ = nullptr;
};

}  // namespace quiddex
