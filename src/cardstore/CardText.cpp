#include "cardstore/CardText.h"

#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quiddex {
namespace {

// The code page in use; the locale is read once, when it is first asked for or set, not for
// every field converted.
const CodePage* chosenCodePage = nullptr;

}  // namespace

const CodePage& classicCodePage() {
    if (!chosenCodePage) chosenCodePage = &CodePage::get(userCodePage());
    return *chosenCodePage;
}

void setClassicCodePage(int number) { chosenCodePage = &CodePage::get(number == 0 ? userCodePage() : number); }

std::string fieldText(std::string_view field, RecordLayout layout) {
    return layout == RecordLayout::Unicode ? wide::toUtf8(field) : classicCodePage().toUtf8(field);
}

std::string_view bareField(std::string_view field, RecordLayout layout) {
    return layout == RecordLayout::Unicode ? wide::trimBlanks(field) : trimTrailingBlanks(field);
}

std::string decodedContents(RecordView record) {
    return record.layout() == RecordLayout::Unicode ? wide::decodeText(record.contents())
                                                    : DecodeText(record.contents());
}

std::string titleText(RecordView record) { return fieldText(bareField(record.title(), record.layout()), record.layout()); }

std::string contentsText(RecordView record) {
    return fieldText(bareField(decodedContents(record), record.layout()), record.layout());
}

namespace {

// The first part of a text that fits the field, `cut` at most: a line break (CR LF) is never
// cut in two.
std::string_view withoutHalfLineBreak(std::string_view whole, std::string_view cut) {
    if (cut.size() < whole.size() && !cut.empty() && cut.back() == '\r' && whole[cut.size()] == '\n')
        cut.remove_suffix(1);
    return cut;
}

}  // namespace

StoredCard cardFor(RecordLayout layout, std::string_view title, std::string_view contents, std::u32string* lost) {
    if (layout == RecordLayout::Unicode) {
        const std::string wideTitle = wide::fromUtf8(title);
        const std::string wideContents = wide::fromUtf8(contents);
        return UnicodeCardRecord::make(wide::firstUnits(wideTitle, kUnicodeTitleChars),
                                       wide::encodeText(wide::firstUnits(wideContents, kUnicodeContentsChars, true)));
    }
    const CodePage& page = classicCodePage();
    const std::string bytes = page.fromUtf8(contents, lost);
    return CardRecord::make(page.fromUtf8(title, lost),
                            EncodeText(withoutHalfLineBreak(bytes, std::string_view(bytes).substr(0, kContentsWidth))));
}

namespace {

// What each byte of a classic record becomes in a Unicode record, for one code page: the unit of
// its character (every code page lies in the Basic Multilingual Plane), in the contents that of
// the decoded byte, encoded again. Made once per code page, so a conversion makes each record
// in one pass without a string per field.
class UnicodeUnits {
public:
    explicit UnicodeUnits(const CodePage& page) {
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            title_[b] = static_cast<char16_t>(page.toUnicode(static_cast<unsigned char>(b)));
            const auto decoded = static_cast<unsigned char>(DecodeText(one)[0]);
            const std::string unit{static_cast<char>(page.toUnicode(decoded) & 0xFF),
                                   static_cast<char>(page.toUnicode(decoded) >> 8)};
            const std::string encoded = wide::encodeText(unit);
            contents_[b] = static_cast<char16_t>(static_cast<unsigned char>(encoded[0]) |
                                                 (static_cast<unsigned char>(encoded[1]) << 8));
        }
    }
    // The field converted unit by unit; a classic field is never longer than a Unicode one.
    static void convert(const std::array<char16_t, 256>& table, std::string_view field, char* out) {
        for (char c : field) {
            const char16_t unit = table[static_cast<unsigned char>(c)];
            *out++ = static_cast<char>(unit & 0xFF);
            *out++ = static_cast<char>(unit >> 8);
        }
    }
    const std::array<char16_t, 256>& title() const { return title_; }
    const std::array<char16_t, 256>& contents() const { return contents_; }

private:
    std::array<char16_t, 256> title_;
    std::array<char16_t, 256> contents_;
};

}  // namespace

UnicodeCardRecord asUnicodeCard(RecordView classic) {
    const UnicodeUnits& units = tableOf<UnicodeUnits>(classicCodePage());
    // A blank stays a blank through decoding and conversion, and no other byte becomes one:
    // the padding is left off before, and the blank record's padding is kept after.
    UnicodeCardRecord u = UnicodeCardRecord::blank();
    UnicodeUnits::convert(units.title(), trimTrailingBlanks(classic.title()), u.Title);
    UnicodeUnits::convert(units.contents(), trimTrailingBlanks(classic.contents()), u.Contents);
    return u;
}

std::u32string lostCharacters(RecordLayout layout, std::string_view text) {
    std::u32string lost;
    if (layout == RecordLayout::Classic) classicCodePage().fromUtf8(text, &lost);
    return lost;
}

std::string describeCharacters(const std::u32string& characters) {
    std::string text;
    for (char32_t c : characters) {
        if (!text.empty()) text += ' ';
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            text += code;
        } else {
            text += '"';
            unicode::appendCharacter(text, c);
            text += '"';
        }
    }
    return text;
}

namespace {

// A Unicode field's text as UTF-8, followed by as many blanks as the field has blank units.
std::string paddedText(std::string_view field) {
    const std::string_view bare = wide::trimBlanks(field);
    std::string text = wide::toUtf8(bare);
    text.append((field.size() - bare.size()) / 2, ' ');
    return text;
}

}  // namespace

std::string storedTitle(RecordView record) {
    if (record.layout() == RecordLayout::Classic) return std::string(record.title());
    return paddedText(record.title());
}

std::string storedContents(RecordView record) {
    if (record.layout() == RecordLayout::Classic) return DecodeText(record.contents());
    return paddedText(wide::decodeText(record.contents()));
}

std::string outputText(std::string_view field, RecordLayout layout) {
    return layout == RecordLayout::Unicode ? wide::toUtf8(field) : std::string(field);
}

std::string fieldBytes(std::string_view text, RecordLayout layout) {
    return layout == RecordLayout::Unicode ? wide::fromUtf8(text) : classicCodePage().fromUtf8(text);
}

}  // namespace quiddex
