// The import of a full Cardfile file (32,767 text-only cards): in the import window and through
// quiddex-cli import (in process), each against a raw copy of the card file it makes, and how
// long the window goes without handling events meanwhile. Runs on the offscreen platform
// unless another one is asked for.

#include "BenchKit.h"
#include "EventGapMeter.h"

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "cli/Cli.h"
#include "platform/OsVersion.h"
#include "settings/SettingsStore.h"
#include "ui/common/Prompter.h"
#include "ui/import/Import.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

// Takes the proposed count and answers every message with its first button.
class AcceptingPrompter : public Prompter {
public:
    // Records every message's text and answers Ok; the benchmark later prints each recorded text
    // as unexpected, so any message during the import shows up on stderr.
    PromptAnswer message(const QString&, const QString& text, PromptIcon, PromptButtons) override {
        shown.push_back(text.toStdString());
        return PromptAnswer::Ok;
    }
    // Returns the preset unchanged, which accepts the count the window proposes.
    std::optional<QString> input(const QString&, const QString&, const QString& preset) override { return preset; }
    std::vector<std::string> shown;
};

// Appends the low 16 bits of v, low byte first: 0x7FFF gives 0xFF then 0x7F; higher bits are
// dropped.
void put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

// A text-only Cardfile file of count cards with a few lines of text each.
void writeCardfile(const fs::path& file, int count) {
    // The header is the three letters followed by the card count as 16 bits, so counts up to
    // 65,535 are kept whole; kFullCount fits.
    std::string head = "MGC";
    put16(head, unsigned(count));
    std::string index, data;
    // Card data begins after the 5-byte header and one 52-byte index entry per card: for 32,767
    // cards that is 5 + 52 × 32,767 = 1,703,889.
    const std::size_t dataStart = head.size() + 52 * std::size_t(count);
    for (int n = 1; n <= count; ++n) {
        std::string entry(52, '\0');
        const auto at = std::uint32_t(dataStart + data.size());
        // Bytes 6 to 9 of the entry hold, low byte first, the absolute file offset of this card's
        // data block, which is dataStart plus what earlier cards have already appended.
        for (int b = 0; b < 4; ++b) entry[6 + b] = char((at >> (8 * b)) & 0xFF);
        // The first ten characters of the card title go at byte 11; the rest of the entry stays
        // zero.
        entry.replace(11, 10, cardTitle(n).substr(0, 10));
        index += entry;
        const std::string text = "Notes on card " + std::to_string(n) + "\r\nPhone 555-" +
                                 std::to_string(1000 + n % 9000) + "\r\nTo call back soon.";
        // Each data block is a zero 16-bit word, the text length as 16 bits, then the text itself.
        put16(data, 0);
        put16(data, unsigned(text.size()));
        data += text;
    }
    std::ofstream(file, std::ios::binary) << head << index << data;
}

// ru_maxrss is the peak so far, never the current size, so a difference of two readings counts
// only growth beyond the earlier peak.
long maxResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is the default, so the benchmark runs without a display; a platform
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        ScratchFolder folder;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        const fs::path crd = folder / "full.crd";
        const fs::path made = folder / "made.quidx";
        const fs::path copy = folder / "copy.quidx";
        writeCardfile(crd, kFullCount);

        // A failed import is reported but not thrown, so the timing runs go on.
        auto cliImport = [&] {
            std::istringstream in;
            std::ostringstream out, err;
            if (runCli({"import", crd.string(), made.string()}, in, out, err) != 0)
                std::fprintf(stderr, "quiddex-cli import failed: %s", err.str().c_str());
        };
        auto removeMade = [&] { fs::remove(made); };
        // One import up front makes the card file each raw copy reads; renaming it away leaves
        // `made` absent for the first timed run.
        cliImport();
        const fs::path reference = folder / "reference.quidx";  // what each raw copy reads
        fs::rename(made, reference);
        std::printf("Import benchmark (%s platform): %d cards, Cardfile %ju bytes, card file %ju bytes; %d timed runs, median\n",
                    qgetenv("QT_QPA_PLATFORM").constData(), kFullCount, std::uintmax_t(fs::file_size(crd)),
                    std::uintmax_t(fs::file_size(reference)), kRuns);
        const long before = maxResidentKiB();
        Pair cli = compareMedians([&] { rawCopy(reference, copy); }, cliImport, removeMade);
        const long cliGrowth = maxResidentKiB() - before;

        AcceptingPrompter prompter;
        IniSettingsStore settings(folder / "settings.ini");
        SystemOsVersion os;
        App app(settings, prompter, os);
        // The source is set before the window is made, so load finds the Cardfile.
        app.state().ImportSource = QString::fromStdString(crd.string());
        auto* import = new Import(app);
        import->load();
        // Lets whatever load queued finish, so it does not count as an event gap in the first
        // timed run.
        QCoreApplication::processEvents();
        EventGapMeter meter;
        std::vector<double> gaps;
        Pair window = compareMedians([&] { rawCopy(reference, copy); }, [&] {
            // Each run arms the meter, clicks Import, drains the event queue and keeps the longest
            // gap seen.
            meter.arm();
            import->cmdImport->click();
            QCoreApplication::processEvents();
            gaps.push_back(meter.longest());
        });
        // The first run's gap is left out and the worst of the rest is taken; with one run or none
        // the figure is 0.
        const double gap = gaps.size() > 1 ? *std::max_element(gaps.begin() + 1, gaps.end()) : 0;
        // Checks the last run made all cards, both in the temporary file and by the window's own
        // count.
        if (CountCards(import->tempFile()) != kFullCount || import->ImportedRecords != kFullCount)
            std::fprintf(stderr, "the window imported %d cards\n", import->ImportedRecords);
        for (const std::string& text : prompter.shown) std::fprintf(stderr, "unexpected message: %s\n", text.c_str());

        auto timeLine = [](const std::string& what, const std::string& value) {
            std::printf("  %-50s %10s\n", what.c_str(), value.c_str());
        };
        std::printf("\nMedian times\n");
        timeLine("raw copy of the card file (beside the CLI)", millis(cli.baseline));
        timeLine("quiddex-cli import, in process", millis(cli.operation));
        timeLine("raw copy of the card file (beside the window)", millis(window.baseline));
        timeLine("Import window, automatic import", millis(window.operation));
        timeLine("longest event gap in the import (worst run)", millis(gap));
        timeLine("peak memory growth over the CLI runs", std::to_string(cliGrowth) + " KiB");

        Report report("Import goals (ratios against a raw copy in the same run)");
        report.ratio("quiddex-cli import / raw copy", cli.ratio(), 3.0);
        report.ratio("Import window / raw copy", window.ratio(), 3.0);
        report.row("longest event gap during the import", millis(gap), "<= 50 ms", gap <= 0.050);
        report.print();
        import->close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
