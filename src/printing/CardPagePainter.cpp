/*
 * Drives a layout painter over a page surface card by card, keeping every piece of painting state
 * in State behind a pointer. A caller sets a page range, calls begin, then paintSome until it
 * returns true, or calls abort; the destructor ends the surface in any case. writeCardsPdf uses
 * this to paint into a QIODevice that feeds an AtomicFile. It paints in slices so that a write
 * failure the PDF engine swallowed stops the painting early, and it commits the file only when no
 * write failed.
 */
#include "printing/CardPagePainter.h"

#include "cardstore/AtomicFile.h"
#include "export/TextExport.h"
#include "printing/LayoutPainters.h"
#include "printing/PageSurface.h"

#include <QFile>
#include <QIODevice>
#include <QPdfWriter>

#include <optional>

namespace quiddex {

struct CardPagePainter::State {
    State(PrintedCards& cards, PrintOptions options) : cards(cards), options(std::move(options)) {}

    PrintedCards& cards;
    PrintOptions options;
    PageSurface surface;
    std::unique_ptr<LayoutPainter> layout;
    PrintedCard card;  // kept between cards, so its strings keep their room
    int cardsPainted = 0;

    // The layout goes first, so none is left holding the surface once it has ended. end can run
    // more than once: after the last card, on abort and from the destructor.
    void end() {
        layout.reset();
        surface.end();
    }
};

CardPagePainter::CardPagePainter(PrintedCards& cards, PrintOptions options)
    : state_(std::make_unique<State>(cards, std::move(options))) {}

CardPagePainter::~CardPagePainter() { state_->end(); }

void CardPagePainter::showOnlyPages(int first, int last) { state_->surface.showOnly(first, last); }

bool CardPagePainter::begin(QPagedPaintDevice* device) {
    if (!state_->surface.begin(device)) return false;
    state_->layout = layoutPainterFor(state_->surface, state_->options);
    return true;
}

bool CardPagePainter::paintSome(std::chrono::steady_clock::time_point until) {
    State& s = *state_;
    // With no layout (begin not called, begin failed, or painting already ended) there is nothing
    // to paint, so the call reports done.
    if (!s.layout) return true;
    // A do-while paints one card even when `until` has already passed, so each call makes
    // progress.
    do {
        // The page-range check comes first, so a ranged print stops after its last page without
        // reading the cards that remain.
        if (s.surface.pastLastShown() || !s.cards.next(s.card)) {
            s.end();
            return true;
        }
        s.layout->paint(s.card);
        ++s.cardsPainted;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void CardPagePainter::paintAll() {
    // time_point::max never passes, so the first call paints to the end.
    while (!paintSome(std::chrono::steady_clock::time_point::max())) {
    }
}

void CardPagePainter::abort() { state_->end(); }

int CardPagePainter::cardsPainted() const { return state_->cardsPainted; }

int CardPagePainter::pagesStarted() const { return state_->surface.pagesStarted(); }

namespace {

// The PDF writer's output, into a file that takes its name only once whole. The PDF engine
// ignores failed writes, so the first failure is kept for the caller to throw.
class AtomicFileDevice : public QIODevice {
public:
    explicit AtomicFileDevice(AtomicFile& file) : file_(file) {}
    const std::optional<FileError>& failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After one failure every later write fails as well, so no later bytes land after a gap
        // and the first error is the one kept.
        if (failure_) return -1;
        try {
            file_.write(data, static_cast<std::size_t>(size));
        } catch (const FileError& error) {
            failure_ = error;
            return -1;
        }
        return size;
    }

private:
    AtomicFile& file_;
    std::optional<FileError> failure_;
};

// How often the writer looks for a failed write while it paints.
constexpr auto kFailureCheck = std::chrono::milliseconds(200);

}  // namespace

int writeCardsPdf(PrintedCards& cards, const PrintOptions& options, const QPageLayout& pageSetup,
                  const std::filesystem::path& pdf) {
    if (!options.fileName.isEmpty())
        refuseExportOverCardFile(std::filesystem::path(QFile::encodeName(options.fileName).toStdString()), pdf);

    AtomicFile file(pdf);
    AtomicFileDevice device(file);
    device.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&device);
        writer.setPageLayout(pageLayoutFor(options, pageSetup));
        writer.setCreator(QStringLiteral("Quiddex"));
        writer.setTitle(options.fileName);

        CardPagePainter painter(cards, options);
        if (!painter.begin(&writer)) throw FileError("Could not start the PDF " + pdf.string(), pdf);
        while (!painter.paintSome(std::chrono::steady_clock::now() + kFailureCheck)) {
            if (device.failure()) break;
        }
        // Needed after the break on a failure, and harmless once painting has ended, since end may
        // run again; the page count is read after it.
        painter.abort();
        pages = painter.pagesStarted();
    }
    device.close();
    // Thrown before commit, so a failed PDF never takes the target's name.
    if (device.failure()) throw *device.failure();
    file.commit();
    return pages;
}

}  // namespace quiddex
