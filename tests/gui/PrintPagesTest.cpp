// The print layouts as they come out on paper: PDFs written with writeCardsPdf and read back
// with pdftotext and pdfinfo.

#include "fixtures/TestFiles.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "platform/FileAccess.h"
#include "printing/CardPagePainter.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QLocale>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

namespace quiddex::testing {
namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 1 mm is about 2.835 points; the page's right
// text edge at 195 mm, for example, comes to about 552.76 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// What a tool printed on its standard output; fails the test when it did not run.
QString runTool(const QString& program, const QStringList& arguments) {
    // When the tool times out, cannot start or exits non-zero, the failure is recorded without
    // stopping the test, and the empty string returned lets the caller's checks fail on their own.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Paths go through their narrow string form, which is the form the poppler tools are given on the
// command line.
QString pathOf(const fs::path& file) { return QString::fromStdString(file.string()); }

// The text of each page, in order.
QStringList pageTexts(const fs::path& pdf) {
    // pdftotext ends every page with a form feed, so splitting on it leaves one piece after the
    // last page, for example "a\fb\f" gives "a", "b" and "".
    QStringList pages = runTool(QStringLiteral("pdftotext"), {pathOf(pdf), QStringLiteral("-")}).split(QChar('\f'));
    // That trailing piece is dropped when it holds only whitespace, so the list has one entry per
    // page; empty tool output ends as an empty list.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Finds the line "field: value" in pdfinfo's output and returns the value trimmed, or an empty
// string when no line starts with the field.
QString pdfInfoField(const fs::path& pdf, const QString& field) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {pathOf(pdf)});
    // The field goes into the pattern unescaped, which works for "Pages" and "Page size";
    // MultilineOption makes ^ and $ match at each line of the output.
    const auto match = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// toInt gives 0 when the field is missing or not a number, which fails any page count check that
// expects pages.
int pageCountOf(const fs::path& pdf) { return pdfInfoField(pdf, QStringLiteral("Pages")).toInt(); }

// "595.276 x 841.89 pts (A4)" as the size in points.
QSizeF pageSizeOf(const fs::path& pdf) {
    // Splitting on spaces gives "595.276", "x", "841.89", "pts", "(A4)", so the width is part 0
    // and the height part 2.
    const QStringList parts = pdfInfoField(pdf, QStringLiteral("Page size")).split(QChar(' '));
    // Output with fewer than three parts gives an empty size, which fails the size checks rather
    // than reading past the list.
    return parts.size() >= 3 ? QSizeF(parts[0].toDouble(), parts[2].toDouble()) : QSizeF();
}

// One word as pdftotext -bbox places it.
struct Word {
    int page;  // from 0
    QRectF box;  // points from the page's top-left corner
    QString text;
};

// Returns every word of the PDF with its page and box, in the order pdftotext writes them.
std::vector<Word> wordsOf(const fs::path& pdf) {
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pathOf(pdf), QStringLiteral("-")});
    // The pattern matches either the start of a page element or a whole word element; word text is
    // taken as it stands between the tags, with no entity decoding.
    static const QRegularExpression tag(QString::fromUtf8(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    // Starts at -1 so that the first page element raises it to 0 before that page's words are
    // read.
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({page, QRectF(topLeft, bottomRight), match.captured(5)});
    }
    return words;
}

// Titles are zero-padded to three digits, so card 7 is "Card007" and card 120 is "Card120".
QString cardTitle(int n) { return QStringLiteral("Card%1").arg(n, 3, 10, QChar('0')); }
QString lineOf(int n, int line) { return QStringLiteral("c%1line%2").arg(n).arg(line); }

// Card n of a file whose cards have 1 to 9 lines of text, each line a word of its own.
Card numberedCard(int n) {
    std::string text;
    // Since 7 and 9 share no factor, any nine cards in a row cover every count from 1 to 9; card 1
    // has 8 lines, card 2 has 6, card 9 has 1.
    const int lines = 1 + (n * 7) % 9;
    for (int line = 1; line <= lines; ++line) {
        // Lines are joined by CRLF with none after the last, as the card files hold them.
        if (line > 1) text += "\r\n";
        text += lineOf(n, line).toStdString();
    }
    return {cardTitle(n).toStdString(), text};
}
// Has to keep the same formula as numberedCard, or the line checks would look for lines that were
// never written.
int lastLineOf(int n) { return 1 + (n * 7) % 9; }

std::vector<Card> numberedCards(int count) {
    std::vector<Card> cards;
    for (int n = 1; n <= count; ++n) cards.push_back(numberedCard(n));
    return cards;
}

// The page (from 0) whose text holds the word, or -1.
int pageHolding(const QStringList& pages, const QString& word) {
    for (int i = 0; i < pages.size(); ++i) {
        // The word boundaries keep "phone1" from matching inside "phone10", since the following 0
        // is a word character.
        const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
        if (whole.match(pages[i]).hasMatch()) return i;
    }
    return -1;
}

class PrintPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so no test runs its checks against empty tool
        // output.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "pdftotext and pdfinfo are missing (poppler-utils; scripts/install-deps.sh installs it)";
        // Fixed fonts, file name and date give every test the same header and text input; the
        // phone list test formats this same date to find it on each page.
        options.titleFont = QFont(QStringLiteral("DejaVu Sans"), 12);
        options.textFont = QFont(QStringLiteral("DejaVu Sans"), 10);
        options.fileName = pathOf(cardFile);
        options.date = QDate(2024, 3, 9);
    }

    // Clears the fault hook even when a test stops early, so a hook that fails writes cannot reach
    // later tests.
    void TearDown() override { setFaultHook({}); }

    // Reopens the card file on every call, so a test that rewrites the file in a loop prints the
    // new contents; returns the page count writeCardsPdf reports.
    int writePdf(const QPageLayout& pageSetup = a4()) {
        auto cards = cardsOfFile(cardFile);
        return writeCardsPdf(*cards, options, pageSetup, pdf);
    }

    // A4 with 15 mm margins all round puts the right text edge at 195 mm, which the wrapping test
    // uses.
    static QPageLayout a4() {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                           QPageLayout::Millimeter);
    }

    TempDir dir;
    // Declared after dir, so the temporary directory exists when these paths are built from it.
    fs::path cardFile = dir / "cards.crd";
    fs::path pdf = dir / "cards.pdf";
    PrintOptions options;
};

TEST_F(PrintPagesTest, CardsComeInOrderEachWholeOnOnePage) {
    // 120 cards of 1 to 9 lines each fill several pages, so page breaks must fall between cards.
    constexpr int kCards = 120;
    writeCardFile(cardFile, numberedCards(kCards));
    options.fileNameOnFirstPage = true;
    const int pages = writePdf();

    const QStringList texts = pageTexts(pdf);
    EXPECT_EQ(pages, pageCountOf(pdf));
    ASSERT_EQ(texts.size(), pages);
    // More than two pages are needed for the check of the second page's text and for breaks to be
    // exercised at all.
    EXPECT_GT(pages, 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("cards.crd")));
    EXPECT_FALSE(texts[1].contains(QStringLiteral("cards.crd")));
    int previousPage = 0;
    for (int n = 1; n <= kCards; ++n) {
        const int titlePage = pageHolding(texts, cardTitle(n));
        ASSERT_GE(titlePage, 0) << "card " << n << " missing";
        for (int line = 1; line <= lastLineOf(n); ++line)
            EXPECT_EQ(pageHolding(texts, lineOf(n, line)), titlePage) << "card " << n << " line " << line;
        // Title pages must never go down from one card to the next, which keeps cards in file
        // order.
        EXPECT_GE(titlePage, previousPage) << "card " << n << " out of order";
        previousPage = titlePage;
    }
    // The last card must be on the last page, so no blank page follows it.
    EXPECT_EQ(previousPage, pages - 1);
}

TEST_F(PrintPagesTest, CardTallerThanAPageStartsOneAndGoesOnOntoTheNext) {
    std::string tall;
    for (int line = 1; line <= 40; ++line) tall += "tall" + std::to_string(line) + "\r\n";
    writeCardFile(cardFile, {{"Short", "short text"}, {"Tall", tall}, {"After", "after text"}});
    // An A6 page with 15 mm margins has about 118 mm of height, too little for 40 lines of
    // 10-point text, so "Tall" must start a new page and run onto a third one.
    const QPageLayout a6(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    EXPECT_EQ(writePdf(a6), 3);

    const QStringList texts = pageTexts(pdf);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(pageHolding(texts, QStringLiteral("Short")), 0);
    EXPECT_EQ(pageHolding(texts, QStringLiteral("Tall")), 1);
    EXPECT_EQ(pageHolding(texts, QStringLiteral("tall1")), 1);
    EXPECT_EQ(pageHolding(texts, QStringLiteral("tall40")), 2);
    EXPECT_EQ(pageHolding(texts, QStringLiteral("After")), 2);
}

TEST_F(PrintPagesTest, LongWordsAndLongLinesWrapInsideThePage) {
    const std::string word(300, 'W');
    writeCardFile(cardFile, {{"Broad", word + " and " + std::string(40, 'x') + " words"}});
    writePdf();
    // 195 mm from the left edge is about 552.76 points, and a word may stick out by at most 0.5
    // points.
    const double right = (210 - 15) * kPointsPerMm;
    int seen = 0;
    for (const Word& w : wordsOf(pdf)) {
        EXPECT_LE(w.box.right(), right + 0.5) << w.text.toStdString();
        // Counting every W across all the word pieces shows the 300-letter word was broken without
        // losing or repeating letters.
        seen += w.text.count(QChar('W'));
    }
    EXPECT_EQ(seen, 300);
}

// Each layout's pages and paper for a number of cards.
TEST_F(PrintPagesTest, EachLayoutTakesItsPagesAndPaper) {
    const QSizeF a4Points(595.28, 841.89);
    const QSizeF letterPoints(612, 792);
    struct Case {
        PrintLayout layout;
        LabelSheet sheet;
        IndexCardSize cardSize;
        int cards;
        int pages;
        QSizeF paper;  // points
    };
    // Labels take one page per full sheet, so 22 labels on a sheet of 21 take 2 pages and 61 on a
    // sheet of 30 take 3; index cards take one page each on paper the size of the card, for
    // example 3x5 inches as 360 by 216 points; Cards with no cards still gives one page.
    const Case cases[] = {
        {PrintLayout::Labels, LabelSheet::A4By21, {}, 21, 1, a4Points},
        {PrintLayout::Labels, LabelSheet::A4By21, {}, 22, 2, a4Points},
        {PrintLayout::Labels, LabelSheet::A4By30, {}, 61, 3, a4Points},
        {PrintLayout::Labels, LabelSheet::LetterBy30, {}, 30, 1, letterPoints},
        {PrintLayout::Labels, LabelSheet::LetterBy21, {}, 15, 1, letterPoints},
        {PrintLayout::IndexCards, {}, IndexCardSize::Inch3x5, 5, 5, {360, 216}},
        {PrintLayout::IndexCards, {}, IndexCardSize::Inch4x6, 2, 2, {432, 288}},
        {PrintLayout::IndexCards, {}, IndexCardSize::A6, 3, 3, {419.53, 297.64}},
        {PrintLayout::IndexCards, {}, IndexCardSize::A7, 1, 1, {297.64, 209.76}},
        {PrintLayout::Cards, {}, {}, 0, 1, a4Points},
    };
    // The options carry over from case to case, so each case sets the layout, sheet and card size
    // anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(keyOf(c.layout)) + " " + std::to_string(c.cards));
        writeCardFile(cardFile, numberedCards(c.cards));
        options.layout = c.layout;
        options.sheet = c.sheet;
        options.cardSize = c.cardSize;
        EXPECT_EQ(writePdf(), c.pages);
        EXPECT_EQ(pageCountOf(pdf), c.pages);
        const QSizeF paper = pageSizeOf(pdf);
        // Sizes are compared within 1 point, because pdfinfo rounds them.
        EXPECT_NEAR(paper.width(), c.paper.width(), 1);
        EXPECT_NEAR(paper.height(), c.paper.height(), 1);
    }
}

TEST_F(PrintPagesTest, PhoneListHeadsEveryPageAndFillsColumnsDown) {
    std::vector<Card> cards;
    for (int n = 1; n <= 300; ++n)
        cards.push_back({cardTitle(n).toStdString(), "\r\n  \r\nphone" + std::to_string(n) + "\r\nsecond line"});
    writeCardFile(cardFile, cards);
    options.layout = PrintLayout::PhoneList;
    const int pages = writePdf();

    const QStringList texts = pageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    EXPECT_GE(pages, 2);
    const QString date = QLocale().toString(options.date, QLocale::ShortFormat);
    for (int page = 0; page < pages; ++page) {
        EXPECT_TRUE(texts[page].contains(QStringLiteral("cards.crd"))) << "page " << page + 1;
        EXPECT_TRUE(texts[page].contains(date)) << "page " << page + 1;
        // Every page must carry the file name, the date in the locale's short form and its own
        // "Page N".
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Page %1").arg(page + 1))) << "page " << page + 1;
    }
    for (int n = 1; n <= 300; ++n) EXPECT_GE(pageHolding(texts, QStringLiteral("phone%1").arg(n)), 0) << n;
    EXPECT_FALSE(texts.join(QString()).contains(QStringLiteral("second")));

    // Down the first column, then the second: card 2 sits under card 1, not beside it.
    std::map<QString, QRectF> boxes;
    // Later words of the same text replace earlier ones, which does not matter for titles and
    // phone lines that appear only once.
    for (const Word& w : wordsOf(pdf))
        if (w.page == 0) boxes[w.text] = w.box;
    ASSERT_TRUE(boxes.count(cardTitle(1)) && boxes.count(cardTitle(2)));
    // Cards 1 and 2 sharing a left edge, with 2 lower down, shows the list fills a column
    // downwards before starting the next.
    EXPECT_NEAR(boxes[cardTitle(1)].left(), boxes[cardTitle(2)].left(), 0.5);
    EXPECT_GT(boxes[cardTitle(2)].top(), boxes[cardTitle(1)].top());
    EXPECT_GT(boxes[QStringLiteral("phone1")].left(), boxes[cardTitle(1)].right());
}

TEST_F(PrintPagesTest, PhoneListTakesThreeColumnsOnlyOnWideLandscapePages) {
    // 150 cards are enough to fill every column of the first page.
    writeCardFile(cardFile, numberedCards(150));
    options.layout = PrintLayout::PhoneList;
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        int columns;
    };
    for (const Case& c : {Case{QPageSize::A4, QPageLayout::Portrait, 2}, Case{QPageSize::A4, QPageLayout::Landscape, 3},
                          Case{QPageSize::A5, QPageLayout::Landscape, 2}}) {
        SCOPED_TRACE(QPageSize(c.paper).name().toStdString() + (c.orientation == QPageLayout::Landscape ? " landscape" : ""));
        writePdf(QPageLayout(QPageSize(c.paper), c.orientation, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        std::set<int> lefts;
        for (const Word& w : wordsOf(pdf))
            if (w.page == 0 && w.text.startsWith(QStringLiteral("Card"))) lefts.insert(qRound(w.box.left()));
        EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
    }
}

TEST_F(PrintPagesTest, LabelsStayInsideTheirLabelsAcrossThenDown) {
    std::vector<Card> cards;
    for (int n = 1; n <= 25; ++n) {
        std::string text;
        // Long titles and twelve long lines per card are more than any label holds, so they test
        // that text is cut or wrapped inside its label.
        for (int line = 1; line <= 12; ++line) text += "street" + std::to_string(line) + " " + std::string(50, 'y') + "\r\n";
        cards.push_back({"Lbl" + std::to_string(n) + " " + std::string(60, 'T'), text});
    }
    writeCardFile(cardFile, cards);
    options.layout = PrintLayout::Labels;
    for (const LabelSheet sheet : {LabelSheet::A4By21, LabelSheet::LetterBy30}) {
        SCOPED_TRACE(std::string(keyOf(sheet)));
        options.sheet = sheet;
        writePdf();
        const LabelSheetGeometry& g = geometryOf(sheet);
        const int perSheet = g.columns * g.rows;
        auto labelRect = [&](int i) {
            // Labels are numbered across, then down; with 3 columns, say, label 4 would be row 1,
            // column 1.
            const int row = i / g.columns, column = i % g.columns;
            // The sheet geometry is in millimetres and the word boxes in points, so every value is
            // converted.
            return QRectF((g.firstLabel.x() + column * g.pitch.width()) * kPointsPerMm,
                          (g.firstLabel.y() + row * g.pitch.height()) * kPointsPerMm, g.label.width() * kPointsPerMm,
                          g.label.height() * kPointsPerMm);
        };
        std::vector<Word> words = wordsOf(pdf);
        ASSERT_FALSE(words.empty());
        for (const Word& w : words) {
            int label = -1;
            for (int i = 0; i < perSheet && label < 0; ++i)
                if (labelRect(i).contains(w.box.center())) label = i;
            ASSERT_GE(label, 0) << w.text.toStdString() << " outside every label";
            // Widened by 0.5 points to allow for rounding in the boxes pdftotext reports.
            const QRectF inside = labelRect(label).adjusted(-0.5, -0.5, 0.5, 0.5);
            EXPECT_TRUE(inside.contains(w.box)) << w.text.toStdString() << " runs off label " << label;
            if (w.text.startsWith(QStringLiteral("Lbl"))) {
                // "LblN" must sit on label N-1 counted across all sheets; on a sheet of 21, card
                // 22 gives 21, which is page 1, label 0.
                EXPECT_EQ(w.text.mid(3).toInt() - 1, w.page * perSheet + label) << "label of " << w.text.toStdString();
            }
        }
    }
}

TEST_F(PrintPagesTest, IndexCardCutsTextAtAWholeLineEndingInAnEllipsis) {
    std::string text;
    // 40 rows are far more than an A7 card holds, so the text must be cut.
    for (int line = 1; line <= 40; ++line) text += "row" + std::to_string(line) + "\r\n";
    writeCardFile(cardFile, {{"Long", text}, {"Brief", "kept"}});
    options.layout = PrintLayout::IndexCards;
    options.cardSize = IndexCardSize::A7;
    ASSERT_EQ(writePdf(), 2);

    const QStringList texts = pageTexts(pdf);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("row1")));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("row40")));
    const QStringList lines = texts[0].trimmed().split(QChar('\n'));
    // U+2026 is the ellipsis, which must end the last line printed, so the cut falls at a whole
    // line.
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
    EXPECT_FALSE(texts[1].contains(QChar(0x2026)));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("kept"))) << texts[1].toStdString();
}

TEST_F(PrintPagesTest, EveryScriptOfAUnicodeFileComesOut) {
    std::vector<QString> samples = {QStringLiteral("Καλημέρα κόσμε"), QStringLiteral("Здравствуй мир"),
                                    QStringLiteral("Zażółć gęślą jaźń")};
    // The Chinese sample is added only when a font for it exists, since otherwise it cannot come
    // out as text.
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        samples.push_back(QStringLiteral("你好世界"));
    std::vector<Card> cards;
    for (const QString& sample : samples)
        cards.push_back({sample.toStdString(), "Text: " + sample.toStdString() + "\r\n2nd " + sample.toStdString()});
    writeBytes(cardFile, unicodeFileBytes(cards));
    for (const PrintLayout layout : allPrintLayouts()) {
        SCOPED_TRACE(std::string(keyOf(layout)));
        options.layout = layout;
        writePdf();
        const QString all = pageTexts(pdf).join(QChar('\n'));
        // Each sample is in both title and text, so layouts showing only some of the text still
        // carry it.
        for (const QString& sample : samples) EXPECT_TRUE(all.contains(sample)) << sample.toStdString();
    }
}

// The cards as a print reads them from each layout of card file.
TEST_F(PrintPagesTest, CardsOfEveryFileLayoutReadWithoutPaddingAndWithPlainBreaks) {
    // Code page 1252 decodes byte 0xE9 in the older formats as "é", the same character the unicode
    // case writes directly.
    setClassicCodePage(1252);
    struct Case {
        const char* name;
        std::string bytes;
        QString title;
    };
    const Case cases[] = {
        {"classic", cardFileBytes({{"Caf\xe9", "one\r\ntwo  "}, {"B", ""}}), QStringLiteral("Café")},
        {"older", legacyFileBytes({{"Caf\xe9", "one\r\ntwo  "}, {"B", ""}}), QStringLiteral("Café")},
        {"unicode", unicodeFileBytes({{"Café", "one\r\ntwo  "}, {"B", ""}}), QStringLiteral("Café")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(cardFile, c.bytes);
        auto cards = cardsOfFile(cardFile);
        EXPECT_EQ(cards->count(), 2);
        PrintedCard card;
        ASSERT_TRUE(cards->next(card));
        EXPECT_EQ(card.title, c.title);
        // The checks require CRLF to come out as a plain line break and the trailing spaces after
        // "two" to be dropped.
        EXPECT_EQ(card.text, QStringLiteral("one\ntwo"));
        ASSERT_TRUE(cards->next(card));
        EXPECT_EQ(card.title, QStringLiteral("B"));
        EXPECT_EQ(card.text, QString());
        EXPECT_FALSE(cards->next(card));
    }
    setClassicCodePage(0);
    writeBytes(cardFile, "not a card file");
    // Bytes that are no card file make cardsOfFile throw rather than return an empty list.
    EXPECT_THROW(cardsOfFile(cardFile), CardFileError);
}

TEST_F(PrintPagesTest, FailedPdfLeavesTheOldFileAsItWas) {
    writeCardFile(cardFile, numberedCards(30));
    const std::string cardBytes = readBytes(cardFile);
    writeBytes(pdf, "the PDF from before");
    const auto before = filesIn(dir.path());

    // Every write fails with ENOSPC and every other file call goes ahead, so the PDF fails while
    // being written.
    setFaultHook([&](FileCall call, const fs::path&) { return call == FileCall::Write ? ENOSPC : 0; });
    EXPECT_THROW(writePdf(), FileError);
    setFaultHook({});
    EXPECT_EQ(readBytes(pdf), "the PDF from before");
    // The same file list as before means no partly written or temporary file is left behind.
    EXPECT_EQ(filesIn(dir.path()), before);

    // Cards that fail to read halfway.
    class FailingCards : public PrintedCards {
    public:
        int count() const override { return 100; }
        bool next(PrintedCard& card) override {
            // Calls 1 to 50 give a card and call 51 throws, so the failure comes halfway through
            // the 100 cards count announces.
            if (++read_ > 50) throw CardFileError("the disk went away");
            card = {QStringLiteral("Card"), QStringLiteral("text")};
            return true;
        }

    private:
        int read_ = 0;
    } failing;
    EXPECT_THROW(writeCardsPdf(failing, options, a4(), pdf), CardFileError);
    EXPECT_EQ(readBytes(pdf), "the PDF from before");
    EXPECT_EQ(filesIn(dir.path()), before);

    // Over the card file that is being printed.
    auto cards = cardsOfFile(cardFile);
    // Writing the PDF over the card file it reads from must throw and leave that file's bytes
    // alone.
    EXPECT_THROW(writeCardsPdf(*cards, options, a4(), cardFile), CardFileError);
    EXPECT_EQ(readBytes(cardFile), cardBytes);
    EXPECT_EQ(filesIn(dir.path()), before);
}

TEST_F(PrintPagesTest, PaintingInSlicesPaintsACardAtLeastEachCallAndKeepsThePageOpen) {
    writeCardFile(cardFile, numberedCards(10));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    auto cards = cardsOfFile(cardFile);
    int pages = 0;
    {
        QPdfWriter writer(&bytes);
        writer.setPageLayout(pageLayoutFor(options, a4()));
        CardPagePainter painter(*cards, options);
        ASSERT_TRUE(painter.begin(&writer));
        // A deadline already a second past means every call is out of time on entry, yet each must
        // still paint one card.
        const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        for (int n = 1; n <= 10; ++n) {
            // Returns false while cards remain; after the nth call exactly n cards are painted.
            EXPECT_FALSE(painter.paintSome(past));
            EXPECT_EQ(painter.cardsPainted(), n);
        }
        // The eleventh call finds no card left and returns true without painting more.
        EXPECT_TRUE(painter.paintSome(past));
        EXPECT_EQ(painter.cardsPainted(), 10);
        pages = painter.pagesStarted();
    }
    writeBytes(pdf, bytes.data().toStdString());
    const QStringList texts = pageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    for (int n = 1; n <= 10; ++n) EXPECT_GE(pageHolding(texts, cardTitle(n)), 0) << n;
}

TEST_F(PrintPagesTest, NamesAndSheetsHoldTogether) {
    // Every layout and card size must survive turning into its key and back.
    for (const PrintLayout layout : allPrintLayouts()) EXPECT_EQ(printLayoutOfKey(keyOf(layout)), layout);
    for (const IndexCardSize size : allIndexCardSizes()) EXPECT_EQ(indexCardSizeOfKey(keyOf(size)), size);
    // A key with a trailing space is not recognised, so keys are matched exactly, without
    // trimming.
    EXPECT_FALSE(printLayoutOfKey("cards ").has_value());
    for (const LabelSheet sheet : allLabelSheets()) {
        SCOPED_TRACE(std::string(keyOf(sheet)));
        EXPECT_EQ(labelSheetOfKey(keyOf(sheet)), sheet);
        // The labels sit centred on their paper, none running off it or onto another.
        const LabelSheetGeometry& g = geometryOf(sheet);
        const QSizeF paper = QPageSize(g.paper).size(QPageSize::Millimeter);
        // The space left on the right after the last column; on a 210 mm sheet with labels
        // starting at 7 mm, three columns at a 66 mm pitch and 64 mm labels, that is 210-7-132-64
        // = 7 mm, equal to the left margin.
        const double right = paper.width() - g.firstLabel.x() - (g.columns - 1) * g.pitch.width() - g.label.width();
        const double bottom = paper.height() - g.firstLabel.y() - (g.rows - 1) * g.pitch.height() - g.label.height();
        EXPECT_NEAR(right, g.firstLabel.x(), 0.5);
        EXPECT_NEAR(bottom, g.firstLabel.y(), 0.5);
        EXPECT_GE(g.firstLabel.y(), 6);
        // A pitch at least as large as the label keeps neighbouring labels from overlapping.
        EXPECT_GE(g.pitch.width(), g.label.width());
        EXPECT_GE(g.pitch.height(), g.label.height());
        // The sheet's caption must name its row count.
        EXPECT_TRUE(captionOf(sheet).contains(QString::number(g.rows)));
    }
}

}  // namespace
}  // namespace quiddex::testing
