#include "ui/common/TextBridge.h"

#include "cardstore/CardText.h"
#include "cardstore/TextCodec.h"
#include "cardstore/WideText.h"

#include <QFile>

namespace quiddex {

QString fromFileBytes(std::string_view bytes, RecordLayout layout) {
    if (layout == RecordLayout::Unicode) return QString::fromStdU16String(wide::toUnits(bytes));
    // Every classic code page's characters lie in the Basic Multilingual Plane: one QChar a byte.
    const CodePage& page = classicCodePage();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) *out++ = QChar(static_cast<char16_t>(page.toUnicode(static_cast<unsigned char>(b))));
    return text;
}

std::string toFileBytes(const QString& text, RecordLayout layout) {
    return fieldBytes(text.toStdString(), layout);
}

QString contentsForDisplay(std::string_view encodedField, RecordLayout layout) {
    QString text = fromFileBytes(layout == RecordLayout::Unicode ? wide::decodeText(encodedField) : DecodeText(encodedField), layout);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

StoredCard cardFromBoxes(const QString& title, const QString& contents, RecordLayout layout) {
    return cardFor(layout, title.toStdString(), withCardLineBreaks(contents.toStdString()));
}

std::u32string charactersLostIn(const QString& title, const QString& contents, RecordLayout layout) {
    return lostCharacters(layout, (title + contents).toStdString());
}

namespace {

// The length of the character that starts at i, in the text and in the contents field.
struct CharacterSpan {
    qsizetype units;
    qsizetype stored;
};

CharacterSpan characterAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\n')) return {1, 2};
    // A character beyond U+FFFF takes two units of a Unicode field (a classic file holds it as
    // one '?' at most, and only once the user agrees).
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) return {2, 2};
    return {1, 1};
}

}  // namespace

qsizetype contentsFieldLength(QStringView text) {
    qsizetype stored = 0;
    for (qsizetype i = 0; i < text.size();) {
        CharacterSpan c = characterAt(text, i);
        stored += c.stored;
        i += c.units;
    }
    return stored;
}

qsizetype contentsFittingPrefix(QStringView text, qsizetype room) {
    qsizetype i = 0;
    while (i < text.size()) {
        CharacterSpan c = characterAt(text, i);
        if (c.stored > room) break;
        room -= c.stored;
        i += c.units;
    }
    return i;
}

std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString signedNumber(long long n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

namespace {

QString withoutBlanks(const QString& text, bool leadingToo) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (leadingToo && start < end && text.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(start, end - start);
}

}  // namespace

QString trimTrailingBlanks(const QString& text) { return withoutBlanks(text, false); }

QString trimBlanks(const QString& text) { return withoutBlanks(text, true); }

}  // namespace quiddex
