#include "cardstore/CardText.h"

#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quiddex {
namespace {

const CodePage* chosenCodePage = nullptr;  // none: the locale's

std::string unicodeFieldText(std::string_view field) {
    return unicode::isWellFormed(field) ? std::string(field) : unicode::wellFormed(field);
}

}  // namespace

const CodePage& classicCodePage() {
    if (chosenCodePage) return *chosenCodePage;
    return CodePage::get(userCodePage());
}

void setClassicCodePage(int number) { chosenCodePage = number == 0 ? nullptr : &CodePage::get(number); }

std::string fieldText(std::string_view field, RecordLayout layout) {
    return layout == RecordLayout::Unicode ? unicodeFieldText(field) : classicCodePage().toUtf8(field);
}

std::string titleText(RecordView record) {
    return fieldText(trimTrailingBlanks(record.title()), record.layout());
}

std::string contentsText(RecordView record) {
    return fieldText(trimTrailingBlanks(DecodeText(record.contents())), record.layout());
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
        const std::string wholeTitle = unicodeFieldText(title);
        const std::string wholeContents = unicodeFieldText(contents);
        return UnicodeCardRecord::make(
            unicode::firstCharacters(wholeTitle, kUnicodeTitleChars),
            EncodeText(withoutHalfLineBreak(wholeContents, unicode::firstCharacters(wholeContents, kUnicodeContentsChars))));
    }
    const CodePage& page = classicCodePage();
    const std::string bytes = page.fromUtf8(contents, lost);
    return CardRecord::make(page.fromUtf8(title, lost),
                            EncodeText(withoutHalfLineBreak(bytes, std::string_view(bytes).substr(0, kContentsWidth))));
}

namespace {

// The UTF-8 one classic byte becomes: up to three bytes, blank after them.
struct ConvertedByte {
    char bytes[4] = {' ', ' ', ' ', ' '};
    std::size_t size = 0;
    ConvertedByte() = default;
    explicit ConvertedByte(std::string_view text) : size(std::min(text.size(), sizeof bytes)) {
        std::memcpy(bytes, text.data(), size);
    }
};

// What a classic record's bytes become in a Unicode record, for one code page: in a title the
// UTF-8 of the byte's character; in the contents the same for the decoded byte, encoded again.
// Each entry is worked out with the steps it stands for, once per code page, so a conversion
// makes each record in one pass without a string per field.
class UnicodeBytes {
public:
    explicit UnicodeBytes(const CodePage& page) {
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            title_[b] = ConvertedByte(page.toUtf8(one));
            contents_[b] = ConvertedByte(EncodeText(page.toUtf8(DecodeText(one))));
        }
    }
    // The converted field, cut at the width of the Unicode field as UnicodeCardRecord::make
    // cuts (a code page's character takes three bytes at most, so nothing is ever cut).
    static void convert(const std::array<ConvertedByte, 256>& table, std::string_view field, char* out, std::size_t width) {
        std::size_t at = 0;
        for (char c : field) {
            const ConvertedByte& b = table[static_cast<unsigned char>(c)];
            if (at + b.size > width) break;
            // Four bytes at once where they fit (the slack past size is blank), else as many as
            // there are.
            if (at + sizeof b.bytes <= width) std::memcpy(out + at, b.bytes, sizeof b.bytes);
            else std::memcpy(out + at, b.bytes, b.size);
            at += b.size;
        }
        std::memset(out + at, ' ', width - at);
    }
    const std::array<ConvertedByte, 256>& title() const { return title_; }
    const std::array<ConvertedByte, 256>& contents() const { return contents_; }

private:
    std::array<ConvertedByte, 256> title_;
    std::array<ConvertedByte, 256> contents_;
};

}  // namespace

UnicodeCardRecord asUnicodeCard(RecordView classic) {
    const UnicodeBytes& bytes = tableOf<UnicodeBytes>(classicCodePage());
    // A blank stays a blank through decoding and conversion, and no other byte becomes one:
    // the padding is left off before, and put back after.
    UnicodeCardRecord u = UnicodeCardRecord::blank();
    UnicodeBytes::convert(bytes.title(), trimTrailingBlanks(classic.title()), u.Title, kUnicodeTitleWidth);
    UnicodeBytes::convert(bytes.contents(), trimTrailingBlanks(classic.contents()), u.Contents,
                          kUnicodeContentsWidth);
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

std::string paddedToCharacters(std::string text, std::size_t characters) {
    const std::size_t has = unicode::countCharacters(text);
    if (has < characters) text.append(characters - has, ' ');
    return text;
}

}  // namespace

std::string storedTitle(RecordView record) {
    if (record.layout() == RecordLayout::Classic) return std::string(record.title());
    return paddedToCharacters(titleText(record), kUnicodeTitleChars);
}

std::string storedContents(RecordView record) {
    if (record.layout() == RecordLayout::Classic) return DecodeText(record.contents());
    return paddedToCharacters(contentsText(record), kUnicodeContentsChars);
}

std::string fieldBytes(std::string_view text, RecordLayout layout) {
    return layout == RecordLayout::Unicode ? unicodeFieldText(text) : classicCodePage().fromUtf8(text);
}

}  // namespace quiddex
