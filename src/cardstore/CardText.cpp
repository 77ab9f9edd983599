#include "cardstore/CardText.h"

#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"

#include <cstdio>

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

UnicodeCardRecord asUnicodeCard(RecordView classic) {
    const CodePage& page = classicCodePage();
    return UnicodeCardRecord::make(page.toUtf8(trimTrailingBlanks(classic.title())),
                                   EncodeText(page.toUtf8(trimTrailingBlanks(DecodeText(classic.contents())))));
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
