// Printing a full card file to a PDF: the "Cards" layout against the least any print of the
// same pages must do (Qt's own word-wrapped drawText of the same titles and texts, with a new
// page where the real print started one), the other layouts for scale, and the peak memory of a
// print of a quarter of the file against the whole one, each in a process of its own.
// Runs on the offscreen platform unless another one is asked for.

#include "BenchKit.h"
#include "MixedScriptCards.h"

#include "printing/CardPagePainter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

// Each timed print is seconds long: fewer runs than the other benchmarks.
constexpr int kPrintRuns = 3;
constexpr int kQuarterCount = 8192;

PrintOptions optionsFor(PrintLayout layout, const fs::path& file) {
    PrintOptions options;
    options.layout = layout;
    options.fileName = QString::fromStdString(file.string());
    options.fileNameOnFirstPage = true;
    options.date = QDate(2024, 3, 9);
    options.titleFont = QFont(QStringLiteral("DejaVu Sans"), 12);
    options.textFont = QFont(QStringLiteral("DejaVu Sans"), 10);
    return options;
}

int printPdf(PrintLayout layout, const fs::path& file, const fs::path& pdf) {
    auto cards = cardsOfFile(file);
    return writeCardsPdf(*cards, optionsFor(layout, file), defaultPageSetup(), pdf);
}

// How many cards the real print put on each page, from a print a card at a time.
std::vector<int> cardsPerPage(const fs::path& file, const fs::path& pdf) {
    auto cards = cardsOfFile(file);
    QFile out(QString::fromStdString(pdf.string()));
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    const PrintOptions options = optionsFor(PrintLayout::Cards, file);
    writer.setPageLayout(pageLayoutFor(options, defaultPageSetup()));
    CardPagePainter painter(*cards, options);
    std::vector<int> perPage;
    if (!painter.begin(&writer)) return perPage;
    const auto past = std::chrono::steady_clock::time_point::min();
    while (!painter.paintSome(past)) {
        const auto page = static_cast<std::size_t>(painter.pagesStarted());
        perPage.resize(page, 0);
        ++perPage[page - 1];
    }
    return perPage;
}

// The floor: the same titles and texts in the same fonts, word-wrapped by QPainter::drawText
// into the same pages, with nothing else (no rules, no keeping cards whole, no reading).
void drawTextFloor(const std::vector<PrintedCard>& cards, const std::vector<int>& perPage, const fs::path& file,
                   const fs::path& pdf) {
    QFile out(QString::fromStdString(pdf.string()));
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    const PrintOptions options = optionsFor(PrintLayout::Cards, file);
    writer.setPageLayout(pageLayoutFor(options, defaultPageSetup()));
    QPainter painter(&writer);
    QFont titleFont = options.titleFont;
    titleFont.setBold(true);
    const QRectF page(0, 0, writer.width(), writer.height());
    std::size_t next = 0;
    for (std::size_t p = 0; p < perPage.size(); ++p) {
        if (p > 0) writer.newPage();
        double y = 0;
        for (int i = 0; i < perPage[p] && next < cards.size(); ++i, ++next) {
            QRectF used;
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, y, page.width(), page.height() - y), Qt::TextWordWrap, cards[next].title, &used);
            y = used.bottom();
            painter.setFont(options.textFont);
            painter.drawText(QRectF(0, y, page.width(), page.height() - y), Qt::TextWordWrap, cards[next].text, &used);
            y = used.bottom();
        }
    }
}

std::vector<PrintedCard> allCards(const fs::path& file) {
    auto cards = cardsOfFile(file);
    std::vector<PrintedCard> all;
    all.reserve(static_cast<std::size_t>(cards->count()));
    for (PrintedCard card; cards->next(card);) all.push_back(card);
    return all;
}

// Peak resident memory, in KiB, of this program run again to print one file.
long printPeakKiB(const fs::path& file, const fs::path& pdf) {
    const pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "bench_print", "--print-one", file.c_str(), pdf.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the print of %s in a child failed\n", file.c_str());
        return -1;
    }
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--print-one") == 0) {
        try {
            printPdf(PrintLayout::Cards, argv[2], argv[3]);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "print failed: %s\n", e.what());
            return 1;
        }
    }
    try {
        ScratchFolder folder;
        const fs::path full = folder / "full.quidx";
        const fs::path quarter = folder / "quarter.quidx";
        const fs::path pdf = folder / "cards.pdf";
        const fs::path floorPdf = folder / "floor.pdf";
        writeCardsInTitleOrder(full, RecordLayout::Unicode, mixedScriptCards(kFullCount));
        writeCardsInTitleOrder(quarter, RecordLayout::Unicode, mixedScriptCards(kQuarterCount));

        const std::vector<int> perPage = cardsPerPage(full, floorPdf);
        const std::vector<PrintedCard> cards = allCards(full);
        std::printf("Print benchmark (%s platform): %d cards in six scripts, Unicode card file %ju bytes, %zu pages "
                    "of A4 or Letter; %d timed runs per figure, median\n",
                    qgetenv("QT_QPA_PLATFORM").constData(), kFullCount, std::uintmax_t(fs::file_size(full)),
                    perPage.size(), kPrintRuns);

        int pages = 0;
        const Pair cardsPair = compareMedians([&] { drawTextFloor(cards, perPage, full, floorPdf); },
                                              [&] { pages = printPdf(PrintLayout::Cards, full, pdf); }, {},
                                              Heap::Fresh, kPrintRuns);
        const std::uintmax_t pdfBytes = fs::file_size(pdf);
        const std::uintmax_t floorBytes = fs::file_size(floorPdf);

        struct Other {
            PrintLayout layout;
            double seconds;
            int pages;
        };
        std::vector<Other> others;
        for (const PrintLayout layout : {PrintLayout::PhoneList, PrintLayout::IndexCards, PrintLayout::Labels}) {
            Other other{layout, 0, 0};
            other.seconds = secondsOf([&] { other.pages = printPdf(layout, full, pdf); });
            others.push_back(other);
        }

        const long quarterPeak = printPeakKiB(quarter, pdf);
        const long fullPeak = printPeakKiB(full, pdf);

        auto line = [](const std::string& what, const std::string& value) {
            std::printf("  %-60s %12s\n", what.c_str(), value.c_str());
        };
        std::printf("\nMedian times\n");
        line("drawText floor, same cards and page breaks", millis(cardsPair.baseline));
        line("Cards layout to PDF (" + std::to_string(pages) + " pages)", millis(cardsPair.operation));
        line("PDF sizes: Cards, floor", mebibytes(double(pdfBytes)) + ", " + mebibytes(double(floorBytes)));
        for (const Other& other : others)
            line(captionOf(other.layout).toStdString() + " to PDF (" + std::to_string(other.pages) + " pages, one run)",
                 millis(other.seconds));
        line("peak memory, Cards print of " + std::to_string(kQuarterCount) + " cards", std::to_string(quarterPeak) + " KiB");
        line("peak memory, Cards print of " + std::to_string(kFullCount) + " cards", std::to_string(fullPeak) + " KiB");

        Report report("Print goals");
        report.row("Cards layout, full file to PDF", millis(cardsPair.operation), "<= 30000 ms",
                   cardsPair.operation <= 30);
        report.ratio("Cards layout / drawText floor", cardsPair.ratio(), 2.0);
        const long growth = fullPeak - quarterPeak;
        report.row("peak memory growth from " + std::to_string(kQuarterCount) + " to " + std::to_string(kFullCount) +
                       " cards",
                   std::to_string(growth) + " KiB", "< 30720 KiB", quarterPeak > 0 && fullPeak > 0 && growth < 30720);
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
