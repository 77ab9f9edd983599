#include "cardstore/UnicodeText.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quiddex::unicode {
namespace {

const uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The first of the environment variables that is set and not empty; "C" when none is.
std::string localeFromEnvironment(std::initializer_list<const char*> variables) {
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// A POSIX locale name as ICU names locales: "de_DE.UTF-8" -> "de_DE", "sr_RS@latin" ->
// "sr_Latn_RS"; "C" and "POSIX" are the root locale (""). Other modifiers ("@euro") say
// nothing about order and are dropped.
std::string icuLocaleId(const std::string& posixName) {
    std::string name = posixName.substr(0, posixName.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return "";
    const std::size_t at = posixName.find('@');
    if (at == std::string::npos) return name;
    std::string modifier = posixName.substr(at + 1);
    modifier = modifier.substr(0, modifier.find('.'));
    const char* script = modifier == "latin" ? "Latn" : modifier == "cyrillic" ? "Cyrl" : nullptr;
    if (script == nullptr) return name;
    const std::size_t underscore = name.find('_');
    const std::string language = name.substr(0, underscore);
    const std::string rest = underscore == std::string::npos ? "" : name.substr(underscore);
    return language + "_" + script + rest;
}

}  // namespace

void appendCharacter(std::string& utf8, char32_t codePoint) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, codePoint);
    utf8.append(buffer, static_cast<std::size_t>(length));
}

std::size_t countCharacters(std::string_view utf8) {
    const uint8_t* s = bytesOf(utf8);
    const std::size_t length = utf8.size();
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            ++count;
            continue;
        }
        const std::size_t start = i;
        UChar32 cp;
        U8_NEXT(s, i, length, cp);
        count += cp < 0 ? i - start : 1;  // each byte of a malformed part is one
    }
    return count;
}

std::string_view firstCharacters(std::string_view utf8, std::size_t n) {
    const uint8_t* s = bytesOf(utf8);
    const std::size_t length = utf8.size();
    std::size_t i = 0;
    while (i < length && n > 0) {
        if (s[i] < 0x80) {
            ++i;
            --n;
            continue;
        }
        const std::size_t start = i;
        UChar32 cp;
        U8_NEXT(s, i, length, cp);
        if (cp >= 0) {
            --n;
        } else {
            const std::size_t malformed = std::min(i - start, n);
            i = start + malformed;
            n -= malformed;
        }
    }
    return utf8.substr(0, i);
}

bool isWellFormed(std::string_view bytes) {
    const uint8_t* s = bytesOf(bytes);
    const std::size_t length = bytes.size();
    std::size_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 cp;
        U8_NEXT(s, i, length, cp);
        if (cp < 0) return false;
    }
    return true;
}

std::string wellFormed(std::string_view bytes) {
    if (isWellFormed(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    const uint8_t* s = bytesOf(bytes);
    const std::size_t length = bytes.size();
    std::size_t i = 0;
    while (i < length) {
        const std::size_t start = i;
        UChar32 cp;
        U8_NEXT(s, i, length, cp);
        if (cp < 0)
            out += "\xEF\xBF\xBD";  // U+FFFD for the maximal malformed part
        else
            out.append(bytes.data() + start, i - start);
    }
    return out;
}

namespace {

bool isAscii(std::string_view text) {
    // Eight bytes at a time: no byte of an ASCII text has its high bit set.
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::size_t i = 0;
    for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & kHighBits) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

}  // namespace

std::string foldCase(std::string_view utf8) {
    std::string folded;
    appendFolded(utf8, folded);
    return folded;
}

void appendFolded(std::string_view utf8, std::string& out) {
    const std::size_t start = out.size();
    // Searches fold every card: ASCII text, the common case, folds as ASCII without ICU.
    if (isAscii(utf8)) {
        out.append(utf8);
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        return;
    }

    const std::string source = isWellFormed(utf8) ? std::string() : wellFormed(utf8);
    const std::string_view text = source.empty() ? utf8 : std::string_view(source);
    // Into the buffer's own room, made large enough for nearly any text at once; a text that
    // grows more is folded again into the room it asked for.
    std::size_t room = 3 * text.size() + 16;
    for (;;) {
        out.resize(start + room);
        icu::CheckedArrayByteSink sink(out.data() + start, static_cast<int32_t>(room));
        UErrorCode status = U_ZERO_ERROR;
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                               sink, nullptr, status);
        if (U_FAILURE(status)) {  // unfolded rather than lost
            out.resize(start);
            out.append(text);
            return;
        }
        const auto needed = static_cast<std::size_t>(sink.NumberOfBytesAppended());
        if (!sink.Overflowed()) {
            out.resize(start + needed);
            return;
        }
        room = needed;
    }
}

std::string userCollationLocale() { return localeFromEnvironment({"LC_ALL", "LC_COLLATE", "LANG"}); }

struct TitleCollator::Impl {
    // Null only when ICU has no collation data at all; the order is then by code point.
    std::unique_ptr<icu::Collator> collator;
};

TitleCollator::TitleCollator(const std::string& locale) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    // A locale ICU has no rules for falls back to the root order (a warning, not a failure).
    impl_->collator.reset(icu::Collator::createInstance(icu::Locale(icuLocaleId(locale).c_str()), status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        impl_->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) impl_->collator.reset();
    }
}

TitleCollator::~TitleCollator() = default;

namespace {

int byteOrder(std::string_view a, std::string_view b) {
    // Texts the collation finds equal are ordered by their bytes: code point order for UTF-8.
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

}  // namespace

int TitleCollator::collate(std::string_view a, std::string_view b) const {
    if (!impl_->collator) return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = impl_->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status) || order == UCOL_EQUAL) return 0;
    return order == UCOL_LESS ? -1 : 1;
}

int TitleCollator::compare(std::string_view a, std::string_view b) const {
    // Malformed bytes take part as U+FFFD; well-formed texts are compared as they are.
    std::string madeA, madeB;
    if (!isWellFormed(a)) madeA = wellFormed(a);
    if (!isWellFormed(b)) madeB = wellFormed(b);
    const int order = collate(madeA.empty() ? a : std::string_view(madeA), madeB.empty() ? b : std::string_view(madeB));
    return order != 0 ? order : byteOrder(a, b);
}

int TitleCollator::compareWellFormed(std::string_view a, std::string_view b) const {
    const int order = collate(a, b);
    return order != 0 ? order : byteOrder(a, b);
}

struct LooseFinder::Impl {
    icu::UnicodeString needle;
    std::unique_ptr<icu::RuleBasedCollator> collator;  // null: no collation data; case folding alone
    mutable std::unique_ptr<icu::StringSearch> search;
};

LooseFinder::LooseFinder(std::string_view needleUtf8, const std::string& locale) : impl_(std::make_unique<Impl>()) {
    impl_->needle = icu::UnicodeString::fromUTF8(icu::StringPiece(needleUtf8.data(), static_cast<int32_t>(needleUtf8.size())));
    if (impl_->needle.isEmpty()) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(icuLocaleId(locale).c_str()), status));
    if (U_FAILURE(status) || !dynamic_cast<icu::RuleBasedCollator*>(collator.get())) return;
    impl_->collator.reset(static_cast<icu::RuleBasedCollator*>(collator.release()));
    impl_->collator->setStrength(icu::Collator::PRIMARY);
    // The search needs a text to start with; every call gives it the one to look in.
    static const icu::UnicodeString kPlaceholder(u" ");
    impl_->search = std::make_unique<icu::StringSearch>(impl_->needle, kPlaceholder, impl_->collator.get(), nullptr, status);
    if (U_FAILURE(status)) impl_->search.reset();
}

LooseFinder::~LooseFinder() = default;

bool LooseFinder::foundIn(std::u16string_view text) const {
    if (impl_->needle.isEmpty()) return true;
    const icu::UnicodeString haystack(false, text.data(), static_cast<int32_t>(text.size()));  // not copied
    if (!impl_->search) return icu::UnicodeString(haystack).foldCase().indexOf(icu::UnicodeString(impl_->needle).foldCase()) >= 0;
    if (text.empty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    impl_->search->setText(haystack, status);
    if (U_FAILURE(status)) return false;
    return impl_->search->first(status) != USEARCH_DONE && U_SUCCESS(status);
}

}  // namespace quiddex::unicode
