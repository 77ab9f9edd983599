#pragma once
// Paints cards onto a paged device (a printer, a preview, a PDF) in one of the print layouts,
// a slice at a time, so that a window goes on between slices and a long print never holds it.
// The device's page layout must already be pageLayoutFor(options, ...).

#include "printing/PrintLayouts.h"
#include "printing/PrintedCards.h"

#include <QPainter>

#include <chrono>
#include <memory>

class QPagedPaintDevice;

namespace quiddex {

class CardPagePainter {
public:
    CardPagePainter(PrintedCards& cards, PrintOptions options);
    ~CardPagePainter();
    CardPagePainter(const CardPagePainter&) = delete;
    CardPagePainter& operator=(const CardPagePainter&) = delete;

    // Paints only pages first..last (from 1) onto the device, each holding what it holds in the
    // whole print (a print dialog's page range); before begin. 0 and 0: every page.
    void showOnlyPages(int first, int last);
    // Starts painting on `device`. False when the device cannot be painted on.
    bool begin(QPagedPaintDevice* device);
    // Paints cards until all are painted or `until` has passed (at least one card a call).
    // True once every card is painted and the device ended; false while cards are left.
    // Throws what reading the cards throws.
    bool paintSome(std::chrono::steady_clock::time_point until);
    // Every card at once (a preview, the command line).
    void paintAll();
    // Ends the device early, as a cancel does. Whatever was painted stays.
    void abort();

    int cardsPainted() const;
    int pagesStarted() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes the cards as a PDF at `pdf`: whole under a temporary name beside it, then renamed into
// place, so a failure leaves no half-written file and an existing one as it was. Throws
// FileError or CardFileError with the reason. Returns the number of pages.
int writeCardsPdf(PrintedCards& cards, const PrintOptions& options, const QPageLayout& pageSetup,
                  const std::filesystem::path& pdf);

}  // namespace quiddex
