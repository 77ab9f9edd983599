/*
 * Runs one desktop print. The constructor takes over the printer and the cards and ties a
 * zero-interval timer to paintSlice. start() applies any page range, begins the painter and starts
 * the timer. Each timeout paints until a deadline. The print ends either through fail() or with
 * finished(), and the timer is stopped before either signal goes out.
 */
#include "ui/export/DesktopPrint.h"

#include <QPrinter>
#include <QTimer>

#include <chrono>
#include <exception>

namespace quiddex {
namespace {

// A slice short enough that typing and repainting go on between slices.
constexpr auto kSlice = std::chrono::milliseconds(30);

}  // namespace

DesktopPrint::DesktopPrint(std::unique_ptr<QPrinter> printer, std::unique_ptr<PrintedCards> cards,
                           const PrintOptions& options, QObject* parent)
    : QObject(parent),
      printer_(std::move(printer)),
      cards_(std::move(cards)),
      painter_(*cards_, options),
      slices_(new QTimer(this)) {
    // A zero interval runs the next slice as soon as the event loop has handled what is waiting.
    slices_->setInterval(0);
    connect(slices_, &QTimer::timeout, this, &DesktopPrint::paintSlice);
}

DesktopPrint::~DesktopPrint() {
    // A window closed in the middle: what was painted goes out as it is.
    if (slices_->isActive()) painter_.abort();
}

void DesktopPrint::start() {
    // Only a page range the user picked narrows the pages that are painted; otherwise every page
    // goes out.
    if (printer_->printRange() == QPrinter::PageRange) painter_.showOnlyPages(printer_->fromPage(), printer_->toPage());
    if (!painter_.begin(printer_.get())) return fail("the printer could not be started");
    emit started();
    slices_->start();
}

void DesktopPrint::paintSlice() {
    try {
        // A false result leaves the timer running for another slice. Only a true result gets past
        // here and ends the print.
        if (!painter_.paintSome(std::chrono::steady_clock::now() + kSlice)) return;
    } catch (const std::exception& e) {
        painter_.abort();
        return fail(e.what());
    }
    slices_->stop();
    // The painter can finish while the printer is in its error state; that ends the print with
    // failed(), not finished().
    if (printer_->printerState() == QPrinter::Error) return fail("the printer reported an error");
    emit finished();
}

void DesktopPrint::fail(const std::string& reason) {
    slices_->stop();
    emit failed(reason);
}

}  // namespace quiddex
