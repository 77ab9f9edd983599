/*
 * Reads and writes the print choices as text settings, turning stored strings into paper sizes,
 * margins and fonts. Each value that is missing or fails to parse leaves its default rather than
 * failing the read. printChoiceValues writes the same forms these parsers read back: paper keys,
 * "WxH" millimetres and comma-separated margins. Parsing goes through trimmed, number and numbers,
 * which accept plain decimal numbers with spaces around them.
 */
#include "printing/PrintSettings.h"

#include "ui/common/DesignFonts.h"

#include <QString>

#include <charconv>
#include <cstdio>

namespace quiddex {
namespace {

// All print settings share one application and section; key.key is the stored name.
std::string fetch(SettingsStore& store, Setting key) {
    return store.FetchSetting(kSettingsApplication, kSettingsSection, key.key);
}

// Only spaces are stripped; a tab or newline around a value makes number() reject it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// from_chars must consume the whole trimmed text: "12.5" gives 12.5, while "12.5mm" or "" give
// nothing. It ignores the locale, so the decimal point is '.'.
std::optional<double> number(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Up to `count` numbers split by `separator`; nothing unless there are exactly that many.
std::optional<std::vector<double>> numbers(std::string_view text, char separator, std::size_t count) {
    // Each piece between separators is trimmed and parsed by number(): "15, 10, 15, 10" with ','
    // and 4 yields {15, 10, 15, 10}, while a bad piece, such as the empty one in "15,,10,10",
    // rejects the whole text.
    std::vector<double> values;
    while (values.size() < count) {
        const std::size_t at = text.find(separator);
        const std::optional<double> value = number(text.substr(0, at));
        if (!value) return std::nullopt;
        values.push_back(*value);
        // The last piece has no separator after it; fewer pieces than count stop here and are
        // rejected below.
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    if (values.size() != count || text.find(separator) != std::string_view::npos) return std::nullopt;
    return values;
}

// %g keeps six significant digits and drops trailing zeros: 15 gives "15" and 12.7 gives "12.7",
// both of which number() reads back.
std::string formatted(double millimetres) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", millimetres);
    return text;
}

// The sheet of labels that goes with a paper: Letter's for Letter, A4's otherwise.
LabelSheet sheetFor(const QPageLayout& page) {
    // Any paper other than Letter, including custom sizes, gets the A4 sheet.
    return page.pageSize().id() == QPageSize::Letter ? LabelSheet::LetterBy30 : LabelSheet::A4By21;
}

}  // namespace

std::optional<QPageSize> pageSizeOfName(std::string_view name) {
    name = trimmed(name);
    if (name.empty()) return std::nullopt;
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Named sizes are tried first, Custom skipped; letter case is ignored, so "a4" and "LETTER"
    // both resolve.
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (size != QPageSize::Custom && QPageSize::key(size).compare(wanted, Qt::CaseInsensitive) == 0)
            return QPageSize(size);
    }
    // Next comes a width and height in millimetres split by a lowercase 'x', each between 10 and
    // 2000 inclusive: "100x150" is 100 mm wide by 150 mm tall, while "100X150" or "5x150" give
    // nothing.
    const auto sides = numbers(name, 'x', 2);
    if (!sides || (*sides)[0] < 10 || (*sides)[1] < 10 || (*sides)[0] > 2000 || (*sides)[1] > 2000) return std::nullopt;
    return QPageSize(QSizeF((*sides)[0], (*sides)[1]), QPageSize::Millimeter);
}

std::string nameOfPageSize(const QPageSize& size) {
    // Custom sizes are written as millimetres in the "WxH" form pageSizeOfName reads, e.g.
    // "100x150".
    if (size.id() != QPageSize::Custom) return QPageSize::key(size.id()).toStdString();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return formatted(mm.width()) + "x" + formatted(mm.height());
}

PrintOptions printOptionsFor(const PrintChoices& choices) {
    // Only the three choices carry over; the file name, date and fonts keep their defaults.
    PrintOptions options;
    options.layout = choices.layout;
    options.sheet = choices.sheet;
    options.cardSize = choices.cardSize;
    return options;
}

PrintChoices readPrintChoices(SettingsStore& store) {
    PrintChoices choices;
    choices.pageSetup = defaultPageSetup();
    // The paper is read first because the label sheet's default below follows it.
    if (auto paper = pageSizeOfName(fetch(store, keys::PrintPaper))) choices.pageSetup.setPageSize(*paper);
    // Anything but "Landscape", in any letter case, keeps the default portrait.
    const std::string orientation(trimmed(fetch(store, keys::PrintOrientation)));
    if (QString::fromStdString(orientation).compare(QStringLiteral("Landscape"), Qt::CaseInsensitive) == 0)
        choices.pageSetup.setOrientation(QPageLayout::Landscape);
    if (auto margins = numbers(fetch(store, keys::PrintMargins), ',', 4)) {
        const QMarginsF wanted((*margins)[0], (*margins)[1], (*margins)[2], (*margins)[3]);
        bool sensible = true;
        for (double side : *margins) sensible = sensible && side >= 0 && side <= 100;
        // Once four numbers are read, the units become millimetres, the unit they are stored in; a
        // side below 0 or above 100 keeps the default margins.
        choices.pageSetup.setUnits(QPageLayout::Millimeter);
        // Margins the paper cannot take leave the default ones.
        if (sensible) choices.pageSetup.setMargins(wanted);
    }
    if (auto layout = printLayoutOfKey(trimmed(fetch(store, keys::PrintLayoutUsed)))) choices.layout = *layout;
    // A stored sheet wins; without one a stored "Letter" paper gives LetterBy30.
    choices.sheet = labelSheetOfKey(trimmed(fetch(store, keys::PrintLabelSheet))).value_or(sheetFor(choices.pageSetup));
    if (auto size = indexCardSizeOfKey(trimmed(fetch(store, keys::PrintIndexCard)))) choices.cardSize = *size;
    return choices;
}

std::vector<std::pair<Setting, std::string>> printChoiceValues(const PrintChoices& choices) {
    // Written in millimetres with ", " between them, e.g. "15, 15, 15, 15"; numbers() trims the
    // spaces when reading them back.
    const QMarginsF m = choices.pageSetup.margins(QPageLayout::Millimeter);
    return {
        {keys::PrintLayoutUsed, std::string(keyOf(choices.layout))},
        {keys::PrintLabelSheet, std::string(keyOf(choices.sheet))},
        {keys::PrintIndexCard, std::string(keyOf(choices.cardSize))},
        {keys::PrintPaper, nameOfPageSize(choices.pageSetup.pageSize())},
        {keys::PrintOrientation,
         choices.pageSetup.orientation() == QPageLayout::Landscape ? "Landscape" : "Portrait"},
        {keys::PrintMargins, formatted(m.left()) + ", " + formatted(m.top()) + ", " + formatted(m.right()) + ", " +
                                 formatted(m.bottom())},
    };
}

QFont storedFont(SettingsStore& store, FontTarget target) {
    const FontSettings& keys = fontKeys(target);
    const std::string face = fetch(store, keys.face);
    const std::string size = fetch(store, keys.size);
    // An empty size takes the default points; one readFontSize cannot read gives nothing and falls
    // back to the same default below.
    const std::optional<double> points = size.empty() ? kDefaultFontPoints : readFontSize(size);
    QFont font = designFont(QString::fromStdString(face.empty() ? std::string(kDefaultFontFace) : face),
                            points.value_or(kDefaultFontPoints));
    // Bold and italic are off unless their value reads as true; a missing or unreadable one counts
    // as false.
    auto truth = [&](Setting key) { return readTruthValue(fetch(store, key)).value_or(false); };
    font.setBold(truth(keys.bold));
    font.setItalic(truth(keys.italic));
    return font;
}

}  // namespace quiddex
