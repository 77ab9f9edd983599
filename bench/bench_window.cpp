// The main window over a full card file: RefreshList against the core listing, Save of a card
// in the middle against the core insert plus listing, and how long the window goes without
// handling events meanwhile. Runs on the offscreen platform unless another one is asked for.

#include "BenchKit.h"
#include "EventGapMeter.h"
#include "MixedScriptCards.h"

#include "app/App.h"
#include "platform/OsVersion.h"
#include "settings/SettingsStore.h"
#include "cardstore/CardFile.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "ui/common/Prompter.h"
#include "ui/main/TitleFilter.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"
#include "ui/search/Search.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <cstdio>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

// No one is there to answer: every message is noted and answered with its first button.
class NotingPrompter : public Prompter {
public:
    PromptAnswer message(const QString&, const QString& text, PromptIcon, PromptButtons buttons) override {
        shown.push_back(text.toStdString());
        return buttons == PromptButtons::YesNo ? PromptAnswer::Yes
               : buttons == PromptButtons::RetryCancel ? PromptAnswer::Retry
                                                        : PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString& prompt, const QString&) override {
        shown.push_back(prompt.toStdString());
        return std::nullopt;
    }
    std::vector<std::string> shown;
};

// The worst of the timed runs; the first entry is the warm-up.
double worstAfterWarmUp(const std::vector<double>& gaps) {
    return gaps.size() > 1 ? *std::max_element(gaps.begin() + 1, gaps.end()) : 0;
}

struct Timing {
    Pair pair;
    double longestGap;  // seconds, worst timed run
};

// The program as it starts: the settings name a full card file and the window lists it.
class WindowBench {
public:
    WindowBench() {
        writeCardFile(full_, kFullCount);
        writeCardFile(room_, kRoomCount);
        restoreFile(full_, work_);
        settings_.StoreSetting("Penwick", "quidxOptions", "DefaultFile", work_.string());
        app_.state().SettingApp = QStringLiteral("Penwick");
        app_.state().SettingSection = QStringLiteral("quidxOptions");
        window_ = &app_.mainWindow();  // its first reference opens and lists the file
        window_->show();
        QCoreApplication::processEvents();
    }

    quidxmain& window() { return *window_; }
    const fs::path& fullFile() const { return full_; }
    const std::vector<std::string>& messages() const { return prompter_.shown; }
    int currentCard() { return app_.state().CurrentCard; }

    // The core listing beside RefreshList, up to the list laid out by the pass after it.
    Timing refresh(Heap heap) {
        std::vector<double> gaps;
        Pair pair = compareMedians([&] { listTitles(work_); }, [&] { timedInWindow(gaps, [&] { window_->RefreshList(); }); },
                                   [&] { restoreFile(full_, work_); }, heap);
        return {pair, worstAfterWarmUp(gaps)};
    }

    // The core insert and listing beside Save of a card that sorts in the middle: the rewrite,
    // the new list and the card shown.
    Timing save(Heap heap) {
        const std::string middle = middleTitle(kRoomCount);
        const QString contents = QStringLiteral("Inserted by the benchmark");
        const CardRecord card = CardRecord::make(middle, EncodeText(contents.toStdString()));
        std::vector<double> gaps;
        Pair pair = compareMedians(
            [&] {
                insertRecord(work_, card);
                listTitles(work_);
            },
            [&] { timedInWindow(gaps, [&] { window_->SaveTheRecord(); }); },
            [&] {
                restoreFile(room_, work_);
                window_->findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QString::fromStdString(middle));
                window_->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"))->setPlainText(contents);
            },
            heap);
        return {pair, worstAfterWarmUp(gaps)};
    }

    // A raw read decoding every contents field beside a Find in the Search window over the
    // whole file for a text no card holds, up to "No matches found".
    Timing search(Heap heap) {
        std::vector<double> gaps;
        Search* window = nullptr;
        Pair pair = compareMedians(
            [&] { rawReadDecoding(work_); },
            [&] { timedInWindow(gaps, [&] { window->cmdFind->click(); }); },
            [&] {
                window_->showSearch();
                window = window_->searchWindow();
                window->txtSearchFor->setText(QStringLiteral("no card holds this"));
                window->optContent->setChecked(true);
            },
            heap);
        return {pair, worstAfterWarmUp(gaps)};
    }

    // One keystroke in the filter box beside the core listing, up to the list laid out with the
    // titles holding "7": a third of them, scattered through the file.
    Timing filterKeystroke(Heap heap) {
        std::vector<double> gaps;
        Pair pair = compareMedians([&] { listTitles(work_); },
                                   [&] { timedInWindow(gaps, [&] { filterBy("7", false); }); },
                                   [&] { filterBy("", false); }, heap);
        return {pair, worstAfterWarmUp(gaps)};
    }

    // The filter over the texts too, for a text no card holds, beside a raw read decoding every
    // card of the file's layout, up to the (empty) list laid out.
    Timing filterTexts(Heap heap) {
        const bool unicode = checkCardFile(work_).isUnicode();
        std::vector<double> gaps;
        Pair pair = compareMedians(
            [&] { unicode ? rawReadDecodingUnicode(work_) : rawReadDecoding(work_); },
            [&] { timedInWindow(gaps, [&] { filterBy("no card holds this", true); }); },
            [&] { filterBy("", true); }, heap);
        return {pair, worstAfterWarmUp(gaps)};
    }

    // The window shows a copy of this card file from now on, with no filter.
    void showFile(const fs::path& pristine) {
        filterBy("", false);
        window_->closeTitleFilter();
        restoreFile(pristine, work_);
        window_->showOpenedFile(QString::fromStdString(work_.string()));
        QCoreApplication::processEvents();
    }

    // The messages shown so far, forgotten.
    std::vector<std::string> takeMessages() { return std::exchange(prompter_.shown, {}); }

private:
    // Types the filter's text (with the texts ticked or not) and waits for the list to show
    // what it lets through.
    void filterBy(const char* text, bool texts) {
        window_->showTitleFilter();
        auto* box = window_->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
        auto* tick = window_->findChild<QCheckBox*>(QStringLiteral("chkFilterTexts"));
        bool applied = false;
        const auto noted = QObject::connect(&window_->titleFilter(), &TitleFilter::applied, [&] { applied = true; });
        if (tick->isChecked() != texts) {
            tick->setChecked(texts);
            applied = false;
        }
        if (box->text() != QLatin1String(text)) {
            box->setText(QString::fromUtf8(text));
            while (!applied) QCoreApplication::processEvents();
        }
        QObject::disconnect(noted);
    }

    void timedInWindow(std::vector<double>& gaps, const std::function<void()>& operation) {
        meter_.arm();
        operation();
        QCoreApplication::processEvents();
        gaps.push_back(meter_.longest());
    }

    ScratchFolder folder_;
    fs::path full_ = folder_ / "full.pristine";
    fs::path room_ = folder_ / "room.pristine";  // one card short of full
    fs::path work_ = folder_ / "cards.quidx";
    IniSettingsStore settings_{folder_ / "settings.ini"};
    NotingPrompter prompter_;
    SystemOsVersion os_;
    App app_{settings_, prompter_, os_};
    quidxmain* window_ = nullptr;
    EventGapMeter meter_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        WindowBench bench;
        if (bench.window().titleList().count() != kFullCount) {
            std::fprintf(stderr, "the window lists %d titles, not %d\n", bench.window().titleList().count(),
                         kFullCount);
            return 0;
        }
        std::printf("Window benchmark (%s platform): %d cards, %ju bytes; %d timed runs per figure, median\n",
                    qgetenv("QT_QPA_PLATFORM").constData(), kFullCount,
                    std::uintmax_t(fs::file_size(bench.fullFile())), kRuns);

        Pair listing = compareMedians([&] { rawRead(bench.fullFile()); }, [&] { listTitles(bench.fullFile()); });
        Timing search = bench.search(Heap::Fresh);
        for (const std::string& text : bench.takeMessages())
            if (text != "No matches found") std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        Timing refresh = bench.refresh(Heap::Fresh);
        Timing save = bench.save(Heap::Fresh);
        const int expectedCard = (kRoomCount + 1) / 2 + 1;
        if (bench.currentCard() != expectedCard || bench.window().titleList().count() != kFullCount)
            std::fprintf(stderr, "Save showed card %d of %d; expected %d of %d\n", bench.currentCard(),
                         bench.window().titleList().count(), expectedCard, kFullCount);
        // Once more with the allocator keeping its pages, as in a session that lists again and again.
        keepFreedMemory();
        Timing refreshReused = bench.refresh(Heap::Reused);
        Timing filterKeystroke = bench.filterKeystroke(Heap::Fresh);
        Timing filterTexts = bench.filterTexts(Heap::Fresh);
        // The same over an address book of six scripts in a Unicode card file.
        const ScratchFolder unicodeFolder;
        const fs::path unicodeFile = unicodeFolder / "unicode.pristine";
        writeCardsInTitleOrder(unicodeFile, RecordLayout::Unicode, mixedScriptCards(kFullCount));
        bench.showFile(unicodeFile);
        Timing unicodeKeystroke = bench.filterKeystroke(Heap::Fresh);
        Timing unicodeTexts = bench.filterTexts(Heap::Fresh);
        for (const std::string& text : bench.messages()) std::fprintf(stderr, "unexpected message: %s\n", text.c_str());

        auto timeLine = [](const std::string& what, double seconds) {
            std::printf("  %-50s %10s\n", what.c_str(), millis(seconds).c_str());
        };
        std::printf("\nMedian times (fresh memory for every run unless said)\n");
        timeLine("raw read, 1 MiB buffer", listing.baseline);
        timeLine("core listTitles", listing.operation);
        timeLine("core listTitles (beside RefreshList)", refresh.pair.baseline);
        timeLine("RefreshList, list laid out", refresh.pair.operation);
        timeLine("core listTitles, allocator keeping its pages", refreshReused.pair.baseline);
        timeLine("RefreshList, allocator keeping its pages", refreshReused.pair.operation);
        timeLine("core insertRecord + listTitles", save.pair.baseline);
        timeLine("SaveTheRecord, middle title", save.pair.operation);
        timeLine("raw read decoding every contents field", search.pair.baseline);
        timeLine("Search window, contents, no match", search.pair.operation);
        timeLine("longest event gap in Search (worst run)", search.longestGap);
        timeLine("longest event gap in RefreshList (worst run)", std::max(refresh.longestGap, refreshReused.longestGap));
        timeLine("longest event gap in SaveTheRecord (worst run)", save.longestGap);
        timeLine("core listTitles (beside a filter keystroke)", filterKeystroke.pair.baseline);
        timeLine("filter keystroke, titles, list laid out", filterKeystroke.pair.operation);
        timeLine("raw read decoding (beside the texts filter)", filterTexts.pair.baseline);
        timeLine("filter over the texts, no match", filterTexts.pair.operation);
        timeLine("Unicode file: core listTitles", unicodeKeystroke.pair.baseline);
        timeLine("Unicode file: filter keystroke, titles", unicodeKeystroke.pair.operation);
        timeLine("Unicode file: raw read decoding every card", unicodeTexts.pair.baseline);
        timeLine("Unicode file: filter over the texts, no match", unicodeTexts.pair.operation);

        Report report("Window goals (ratios against the core in the same run)");
        report.ratio("5  RefreshList / core listTitles", refresh.pair.ratio(), 3.0);
        report.ratio("5  same, allocator keeping its pages", refreshReused.pair.ratio(), 3.0);
        double gap = std::max(refresh.longestGap, refreshReused.longestGap);
        report.row("5  longest event gap during RefreshList", millis(gap), "<= 50 ms", gap <= 0.050);
        report.ratio("6  SaveTheRecord / (core insert + core listing)", save.pair.ratio(), 2.0);
        report.ratio("7  Search window, contents, no match / raw read decoding", search.pair.ratio(), 3.0);
        report.row("7  longest event gap during Search", millis(search.longestGap), "<= 50 ms",
                   search.longestGap <= 0.050);
        auto filterGoals = [&](const std::string& file, const Timing& keystroke, const Timing& texts) {
            report.ratio("filter keystroke / core listTitles, " + file, keystroke.pair.ratio(), 2.0);
            report.row("longest event gap, filter keystroke, " + file, millis(keystroke.longestGap), "<= 16 ms",
                       keystroke.longestGap <= 0.016);
            report.ratio("filter over texts / raw read decoding, " + file, texts.pair.ratio(), 3.0);
            report.row("longest event gap, filter over texts, " + file, millis(texts.longestGap), "<= 16 ms",
                       texts.longestGap <= 0.016);
        };
        filterGoals("classic", filterKeystroke, filterTexts);
        filterGoals("Unicode", unicodeKeystroke, unicodeTexts);
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
