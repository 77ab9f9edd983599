#include "cardstore/UnicodeText.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/coleitr.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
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

namespace {

// The characters of the collation's contractions (and prefixes): where one stands, its weights
// depend on its neighbours ("ch" in Czech, "a" with a combining ring in Danish), so a text
// holding one is weighed as a whole. Found once per locale: the collation takes milliseconds
// to list them.
std::shared_ptr<const std::vector<bool>> charactersInContractions(const icu::RuleBasedCollator& collator,
                                                                  const std::string& localeId) {
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const std::vector<bool>>> known;
    const std::lock_guard<std::mutex> lock(guard);
    auto& found = known[localeId];
    if (found) return found;
    auto marked = std::make_shared<std::vector<bool>>(0x10000, false);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet contractions;
    ucol_getContractionsAndExpansions(collator.toUCollator(), contractions.toUSet(), nullptr, true, &status);
    icu::UnicodeSet characters;
    for (icu::UnicodeSetIterator each(contractions); each.next();) {
        if (each.isString()) characters.addAll(each.getString());
        else characters.add(each.getCodepoint());
    }
    for (int32_t range = 0; range < characters.getRangeCount(); ++range)
        for (UChar32 c = characters.getRangeStart(range); c <= characters.getRangeEnd(range) && c < 0x10000; ++c)
            (*marked)[static_cast<std::size_t>(c)] = true;
    if (U_FAILURE(status)) marked->assign(0x10000, true);  // unknown: every text is weighed whole
    found = std::move(marked);
    return found;
}

}  // namespace

// The search compares primary weights, the collation's weights for letters as such: case and
// accents weigh nothing at that strength. A text's weights are looked up character by
// character, each character weighed once as it is first met. Where characters may weigh
// differently together than alone (two or more in a row that take part in contractions or
// prefixes, combining marks, or a character beyond the first 65,536), that run of the text is
// weighed whole.
struct LooseFinder::Impl {
    icu::UnicodeString needle;
    std::unique_ptr<icu::RuleBasedCollator> collator;  // null: no collation data; case folding alone
    std::unique_ptr<icu::CollationElementIterator> elements;
    std::shared_ptr<const std::vector<bool>> inContractions;
    std::vector<std::uint32_t> needleWeights;
    // Per UTF-16 unit: 0 until first met, then offset in `pool` << 16 | count << 2 | kInContext | kMet.
    static constexpr std::uint64_t kMet = 1, kInContext = 2;
    mutable std::vector<std::uint64_t> units;
    mutable std::vector<std::uint32_t> pool;
    mutable std::vector<std::uint32_t> textWeights;

    // Appends the nonzero primary weights of a text, as the collation weighs it whole.
    void appendWeights(const icu::UnicodeString& text, std::vector<std::uint32_t>& out) const {
        UErrorCode status = U_ZERO_ERROR;
        elements->setText(text, status);
        for (int32_t ce = elements->next(status); U_SUCCESS(status) && ce != icu::CollationElementIterator::NULLORDER;
             ce = elements->next(status))
            if (const auto primary = static_cast<std::uint32_t>(icu::CollationElementIterator::primaryOrder(ce)))
                out.push_back(primary);
    }

    std::uint64_t unitOf(char16_t unit) const {
        std::uint64_t& cell = units[unit];
        if (cell != 0) return cell;
        const bool surrogate = U16_IS_SURROGATE(unit);
        const bool inContext = surrogate || (*inContractions)[unit] || u_getCombiningClass(unit) != 0;
        const std::size_t offset = pool.size();
        if (!surrogate) appendWeights(icu::UnicodeString(static_cast<UChar>(unit)), pool);
        cell = (static_cast<std::uint64_t>(offset) << 16) | ((pool.size() - offset) << 2) | (inContext ? kInContext : 0) | kMet;
        return cell;
    }

    void appendAlone(std::uint64_t cell) const {
        const auto first = pool.begin() + static_cast<std::ptrdiff_t>(cell >> 16);
        const auto count = static_cast<std::ptrdiff_t>((cell & 0xFFFF) >> 2);
        if (count == 1) textWeights.push_back(*first);  // nearly every character
        else textWeights.insert(textWeights.end(), first, first + count);
    }

    bool foundIn(std::u16string_view text) const {
        textWeights.clear();
        std::size_t run = 0, runLength = 0;
        auto endRun = [&] {
            if (runLength == 1 && !U16_IS_SURROGATE(text[run])) appendAlone(unitOf(text[run]));
            else if (runLength > 0) appendWeights(icu::UnicodeString(false, text.data() + run, static_cast<int32_t>(runLength)), textWeights);
            runLength = 0;
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint64_t cell = unitOf(text[i]);
            if (cell & kInContext) {
                if (runLength++ == 0) run = i;
                continue;
            }
            endRun();
            appendAlone(cell);
        }
        endRun();
        return std::search(textWeights.begin(), textWeights.end(), needleWeights.begin(), needleWeights.end()) !=
               textWeights.end();
    }
};

LooseFinder::LooseFinder(std::string_view needleUtf8, const std::string& locale) : impl_(std::make_unique<Impl>()) {
    impl_->needle = icu::UnicodeString::fromUTF8(icu::StringPiece(needleUtf8.data(), static_cast<int32_t>(needleUtf8.size())));
    if (impl_->needle.isEmpty()) return;
    UErrorCode status = U_ZERO_ERROR;
    const std::string localeId = icuLocaleId(locale);
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status) || !dynamic_cast<icu::RuleBasedCollator*>(collator.get())) return;
    auto* rules = static_cast<icu::RuleBasedCollator*>(collator.get());
    impl_->elements.reset(rules->createCollationElementIterator(icu::UnicodeString()));
    if (!impl_->elements) return;
    impl_->collator.reset(static_cast<icu::RuleBasedCollator*>(collator.release()));
    impl_->inContractions = charactersInContractions(*impl_->collator, localeId);
    impl_->units.assign(0x10000, 0);
    impl_->appendWeights(impl_->needle, impl_->needleWeights);
}

LooseFinder::~LooseFinder() = default;

bool LooseFinder::foundIn(std::u16string_view text) const {
    if (impl_->needle.isEmpty()) return true;
    if (!impl_->collator) {
        const icu::UnicodeString haystack(false, text.data(), static_cast<int32_t>(text.size()));  // not copied
        return icu::UnicodeString(haystack).foldCase().indexOf(icu::UnicodeString(impl_->needle).foldCase()) >= 0;
    }
    return impl_->foundIn(text);
}

}  // namespace quiddex::unicode
