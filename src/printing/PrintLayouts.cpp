/*
 * Maps each print layout, label sheet and index card size to its stored key and its shown caption
 * through small lookup tables, and builds the page each layout is painted on. The key, caption and
 * value lists all come from the same tables, so the order of the rows is the order the lists
 * return. Label geometry sits in a separate table indexed by the sheet's enum value, and
 * pageLayoutFor draws on it and on pageSizeOf to choose the paper, orientation and margins.
 */
#include "printing/PrintLayouts.h"

#include <QLocale>

#include <array>

namespace quiddex {

namespace {

// Keys and captions of one enumeration, in the order the windows list them.
template <typename Enum>
struct Named {
    Enum value;
    std::string_view key;
    const char* caption;  // UTF-8
};

// A linear search; a value not in the table yields the first row, so keyOf and captionOf give the
// first entry's key and caption for a value outside the enum.
template <typename Enum, std::size_t N>
const Named<Enum>& entryOf(const std::array<Named<Enum>, N>& table, Enum value) {
    for (const Named<Enum>& entry : table)
        if (entry.value == value) return entry;
    return table.front();
}

// An exact, case-sensitive match: only "cards" finds PrintLayout::Cards, not "Cards"; an unknown
// or empty key gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> valueOfKey(const std::array<Named<Enum>, N>& table, std::string_view key) {
    for (const Named<Enum>& entry : table)
        if (entry.key == key) return entry.value;
    return std::nullopt;
}

// The values in table row order; the all...() spans point into the namespace-scope copies made
// below and so stay valid for the program's life.
template <typename Enum, std::size_t N>
std::array<Enum, N> valuesOf(const std::array<Named<Enum>, N>& table) {
    std::array<Enum, N> values{};
    for (std::size_t i = 0; i < N; ++i) values[i] = table[i].value;
    return values;
}

constexpr std::array<Named<PrintLayout>, 4> kLayouts{{
    {PrintLayout::Cards, "cards", "Cards"},
    {PrintLayout::PhoneList, "phone-list", "Phone list"},
    {PrintLayout::IndexCards, "index-cards", "Index cards"},
    {PrintLayout::Labels, "labels", "Address labels"},
}};

constexpr std::array<Named<LabelSheet>, 4> kSheets{{
    {LabelSheet::A4By21, "a4-3x7", "A4, 3 × 7 labels (63.5 × 38.1 mm)"},
    {LabelSheet::A4By30, "a4-3x10", "A4, 3 × 10 labels (63.5 × 27 mm)"},
    {LabelSheet::LetterBy21, "letter-3x7", "Letter, 3 × 7 labels (2.625 × 1.5 in)"},
    {LabelSheet::LetterBy30, "letter-3x10", "Letter, 3 × 10 labels (2.625 × 1 in)"},
}};

constexpr std::array<Named<IndexCardSize>, 4> kCardSizes{{
    {IndexCardSize::Inch3x5, "3x5", "3 × 5 in"},
    {IndexCardSize::Inch4x6, "4x6", "4 × 6 in"},
    {IndexCardSize::A6, "a6", "A6"},
    {IndexCardSize::A7, "a7", "A7"},
}};

// Letter sheets are given in inches and converted here, since the geometry holds millimetres; the
// 3 × 10 Letter sheet checks out as 0.1875 + 2 × 2.75 + 2.625 + 0.1875 = 8.5 in wide and 0.5 + 10
// × 1 + 0.5 = 11 in tall.
constexpr double kMmPerInch = 25.4;

// Each sheet's columns and rows sit centred on the paper, with equal margins left and right and
// top and bottom, so that a printer's small offset rarely pushes text off a label.
const std::array<LabelSheetGeometry, 4> kGeometries{{
    // 7.21 + 2 × 66.04 + 63.5 + 7.21 = 210; 15.15 + 7 × 38.1 + 15.15 = 297.
    {QPageSize::A4, 3, 7, {63.5, 38.1}, {66.04, 38.1}, {7.21, 15.15}},
    // 10 rows of 27 mm leave 13.5 mm above and below.
    {QPageSize::A4, 3, 10, {63.5, 27.0}, {66.04, 27.0}, {7.21, 13.5}},
    // The Letter columns of the 3 × 10 sheet, with 7 rows of 1.5 in: 0.25 in above and below.
    {QPageSize::Letter, 3, 7, {2.625 * kMmPerInch, 1.5 * kMmPerInch}, {2.75 * kMmPerInch, 1.5 * kMmPerInch},
     {0.1875 * kMmPerInch, 0.25 * kMmPerInch}},
    {QPageSize::Letter, 3, 10, {2.625 * kMmPerInch, 1.0 * kMmPerInch}, {2.75 * kMmPerInch, 1.0 * kMmPerInch},
     {0.1875 * kMmPerInch, 0.5 * kMmPerInch}},
}};

// Built once from the tables, so allPrintLayouts and the others return spans over plain values
// rather than over the Named rows.
const auto kLayoutValues = valuesOf(kLayouts);
const auto kSheetValues = valuesOf(kSheets);
const auto kCardSizeValues = valuesOf(kCardSizes);

// The default page set-up's margin on each side, and the fixed margin on each side of an index
// card page, both in millimetres.
constexpr double kUserMarginMm = 15;
constexpr double kIndexCardMarginMm = 5;

}  // namespace

std::string_view keyOf(PrintLayout layout) { return entryOf(kLayouts, layout).key; }
std::optional<PrintLayout> printLayoutOfKey(std::string_view key) { return valueOfKey(kLayouts, key); }
QString captionOf(PrintLayout layout) { return QString::fromUtf8(entryOf(kLayouts, layout).caption); }
std::span<const PrintLayout> allPrintLayouts() { return kLayoutValues; }

std::string_view keyOf(LabelSheet sheet) { return entryOf(kSheets, sheet).key; }
std::optional<LabelSheet> labelSheetOfKey(std::string_view key) { return valueOfKey(kSheets, key); }
QString captionOf(LabelSheet sheet) { return QString::fromUtf8(entryOf(kSheets, sheet).caption); }
std::span<const LabelSheet> allLabelSheets() { return kSheetValues; }

// Unlike the key lookups, this goes by the enum's numeric value, so kGeometries must list sheets
// in LabelSheet's declaration order; a value out of range falls back to the A4 3 × 7 geometry.
const LabelSheetGeometry& geometryOf(LabelSheet sheet) {
    const auto index = static_cast<std::size_t>(sheet);
    return kGeometries[index < kGeometries.size() ? index : 0];
}

std::string_view keyOf(IndexCardSize size) { return entryOf(kCardSizes, size).key; }
std::optional<IndexCardSize> indexCardSizeOfKey(std::string_view key) { return valueOfKey(kCardSizes, key); }
QString captionOf(IndexCardSize size) { return QString::fromUtf8(entryOf(kCardSizes, size).caption); }
std::span<const IndexCardSize> allIndexCardSizes() { return kCardSizeValues; }

// The inch sizes are built 3 (or 4) wide by 5 (or 6) tall and named by their caption;
// pageLayoutFor turns them landscape. The last return serves only values outside the enum.
QPageSize pageSizeOf(IndexCardSize size) {
    switch (size) {
    case IndexCardSize::Inch3x5:
        return QPageSize(QSizeF(3, 5), QPageSize::Inch, captionOf(size));
    case IndexCardSize::Inch4x6:
        return QPageSize(QSizeF(4, 6), QPageSize::Inch, captionOf(size));
    case IndexCardSize::A6:
        return QPageSize(QPageSize::A6);
    case IndexCardSize::A7:
        return QPageSize(QPageSize::A7);
    }
    return QPageSize(QPageSize::A6);
}

QPageLayout defaultPageSetup() {
    // Only ImperialUSSystem selects Letter; metric and British imperial locales get A4.
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kUserMarginMm, kUserMarginMm, kUserMarginMm, kUserMarginMm), QPageLayout::Millimeter);
}

// Cards and PhoneList pass the user's set-up through unchanged, orientation and margins included;
// index cards and labels ignore it entirely, whatever paper the user chose.
QPageLayout pageLayoutFor(const PrintOptions& options, const QPageLayout& pageSetup) {
    switch (options.layout) {
    case PrintLayout::Cards:
    case PrintLayout::PhoneList:
        return pageSetup;
    case PrintLayout::IndexCards:
        return QPageLayout(pageSizeOf(options.cardSize), QPageLayout::Landscape,
                           QMarginsF(kIndexCardMarginMm, kIndexCardMarginMm, kIndexCardMarginMm, kIndexCardMarginMm),
                           QPageLayout::Millimeter);
    case PrintLayout::Labels:
        return QPageLayout(QPageSize(geometryOf(options.sheet).paper), QPageLayout::Portrait, QMarginsF(),
                           QPageLayout::Millimeter);
    }
    return pageSetup;
}

}  // namespace quiddex
