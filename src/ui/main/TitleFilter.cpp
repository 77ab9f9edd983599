#include "ui/main/TitleFilter.h"

#include "cardstore/CardSearch.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Yield.h"
#include "ui/main/TitleFilterModel.h"
#include "ui/main/TitleListModel.h"

#include <QElapsedTimer>
#include <QTimer>

namespace quiddex {
namespace {

// How long one slice may keep the event loop waiting; well within a frame.
constexpr qint64 kSliceNs = 8'000'000;
// Cards tried between two looks at the clock.
constexpr std::size_t kCardsPerStep = 256;

}  // namespace

TitleFilter::TitleFilter(TitleListModel& titles, QObject* parent)
    : QObject(parent), titles_(titles), model_(new TitleFilterModel(titles, this)), slices_(new QTimer(this)) {
    slices_->setSingleShot(true);
    slices_->setInterval(0);
    connect(slices_, &QTimer::timeout, this, &TitleFilter::runSlice);
}

TitleFilter::~TitleFilter() = default;

void TitleFilter::setCriteria(const QString& text, bool texts) {
    text_ = text;
    texts_ = texts;
    if (!active()) {
        clear();
        return;
    }
    startScan();
    runSlice();
}

void TitleFilter::clear() {
    text_.clear();
    slices_->stop();
    scan_.reset();
    model_->showAll();
    emit applied();
}

void TitleFilter::startScan() {
    slices_->stop();
    scan_.reset();
    const std::string typed = text_.toStdString();
    if (texts_) {
        try {
            scan_ = std::make_unique<FilterScan>(file_, typed, true);
            return;
        } catch (const std::exception& e) {
            // A file that cannot be read now is filtered by the titles listed from it.
            writeFailureReason(e);
        }
    }
    scan_ = std::make_unique<FilterScan>(titles_.titles(), typed);
}

void TitleFilter::runSlice() {
    if (!scan_) return;
    // A repaint pass in the middle of a command (a card file being rewritten and listed again)
    // is no time to change what the list shows: the slice waits for the command to end.
    if (insideRepaintPass()) {
        slices_->start();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        while (!scan_->advance(kCardsPerStep))
            if (clock.nsecsElapsed() >= kSliceNs) {
                slices_->start();
                return;
            }
    } catch (const std::exception& e) {
        // The file could not be read to its end: the titles decide.
        writeFailureReason(e);
        scan_ = std::make_unique<FilterScan>(titles_.titles(), text_.toStdString());
        slices_->start();
        return;
    }
    finish();
    emit applied();
}

void TitleFilter::finish() {
    std::vector<int> found = scan_->found();
    scan_.reset();
    // A file that grew since it was listed holds cards the list does not show at all.
    while (!found.empty() && found.back() > titles_.count()) found.pop_back();
    model_->showOnly(std::move(found));
}

void TitleFilter::applyNow() {
    if (!active()) return;
    startScan();
    try {
        while (!scan_->advance(kCardsPerStep)) repaintDuringWork();
    } catch (const std::exception& e) {
        writeFailureReason(e);
        scan_ = std::make_unique<FilterScan>(titles_.titles(), text_.toStdString());
        while (!scan_->advance(kCardsPerStep)) {}
    }
    finish();
}

}  // namespace quiddex
