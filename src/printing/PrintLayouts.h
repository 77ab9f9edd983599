#pragma once
// What a desktop print looks like: the layout (cards one after another, a phone list, one card
// per index card, address labels), the label sheets and index card sizes, the fonts, and the
// page each layout is painted on. Shared by the program's print commands and preview and by
// `quiddex-cli print --pdf`.

#include <QDate>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace quiddex {

enum class PrintLayout {
    Cards,       // each card: its title, a rule, its text; as many whole cards as fit on a page
    PhoneList,   // the title and first line of each card, in columns, the file and date on each page
    IndexCards,  // one card per page on index-card paper
    Labels,      // the title and text of each card on a sheet of labels
};

// "cards", "phone-list", "index-cards", "labels": the command line's and the settings' names.
std::string_view keyOf(PrintLayout layout);
std::optional<PrintLayout> printLayoutOfKey(std::string_view key);
// "Cards", "Phone list", "Index cards", "Address labels": what the windows show.
QString captionOf(PrintLayout layout);
std::span<const PrintLayout> allPrintLayouts();

// The common sheets of labels: three columns of seven or ten labels, on A4 and on Letter.
enum class LabelSheet { A4By21, A4By30, LetterBy21, LetterBy30 };

struct LabelSheetGeometry {
    QPageSize::PageSizeId paper;
    int columns;
    int rows;
    QSizeF label;        // millimetres
    QSizeF pitch;        // from one label's top-left corner to the next one's, millimetres
    QPointF firstLabel;  // the top-left label's top-left corner from the paper's, millimetres
};

// "a4-3x7", "a4-3x10", "letter-3x7", "letter-3x10"; captions like "A4, 3 × 7 labels (63.5 × 38.1 mm)".
std::string_view keyOf(LabelSheet sheet);
std::optional<LabelSheet> labelSheetOfKey(std::string_view key);
QString captionOf(LabelSheet sheet);
std::span<const LabelSheet> allLabelSheets();
const LabelSheetGeometry& geometryOf(LabelSheet sheet);

// Index card paper: 3 × 5 in, 4 × 6 in, A6, A7 (landscape, as index cards are written on).
enum class IndexCardSize { Inch3x5, Inch4x6, A6, A7 };
std::string_view keyOf(IndexCardSize size);  // "3x5", "4x6", "a6", "a7"
std::optional<IndexCardSize> indexCardSizeOfKey(std::string_view key);
QString captionOf(IndexCardSize size);  // "3 × 5 in", "4 × 6 in", "A6", "A7"
std::span<const IndexCardSize> allIndexCardSizes();
QPageSize pageSizeOf(IndexCardSize size);

struct PrintOptions {
    PrintLayout layout = PrintLayout::Cards;
    LabelSheet sheet = LabelSheet::A4By21;
    IndexCardSize cardSize = IndexCardSize::Inch3x5;
    // The card file's path as the print names it: on each page of a phone list, and on the
    // first page of the other layouts when fileNameOnFirstPage is set.
    QString fileName;
    bool fileNameOnFirstPage = false;
    // On each page of a phone list.
    QDate date;
    QFont titleFont;
    QFont textFont;
};

// The page set-up a user starts with: A4, or Letter where the locale measures in inches;
// portrait, margins of 15 mm.
QPageLayout defaultPageSetup();

// The page a layout is painted on: the user's page set-up for Cards and a phone list; the
// card size's paper (landscape, margins of 5 mm) for index cards; the sheet's paper (portrait,
// no margins: the labels place themselves) for labels.
QPageLayout pageLayoutFor(const PrintOptions& options, const QPageLayout& pageSetup);

}  // namespace quiddex
