/*
 * Builds each supported Windows code page once, on first request, from ICU's converter into fixed
 * tables: the character of every byte, which bytes are undefined, the byte of each letter's upper
 * case, and the high characters sorted for reverse lookup. After construction a CodePage is only
 * read, so toUtf8, fromUtf8, byteOf and toUpper are plain table lookups. The ASCII check in the
 * constructor is what lets byteOf and fromUtf8 copy bytes below 0x80 unchanged. The second half
 * picks a code page from the locale named in the environment.
 */
#include "cardstore/CodePage.h"

#include "cardstore/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace quiddex {
namespace {

struct PageInfo {
    int number;
    const char* script;
};

// Ascending, as supported() promises.
constexpr std::array<PageInfo, 10> kPages = {{
    {874, "Thai"},
    {1250, "Central European"},
    {1251, "Cyrillic"},
    {1252, "Western"},
    {1253, "Greek"},
    {1254, "Turkish"},
    {1255, "Hebrew"},
    {1256, "Arabic"},
    {1257, "Baltic"},
    {1258, "Vietnamese"},
}};

// tableOf sizes its per-page arrays by kCodePageCount and indexes them by index(), so this list
// and that count must stay equal.
static_assert(kPages.size() == kCodePageCount);

constexpr char kReplacement = '?';

// Linear search over ten entries; the throw is what makes get() and the constructor reject an
// unsupported number.
std::size_t indexOf(int number) {
    for (std::size_t i = 0; i < kPages.size(); ++i)
        if (kPages[i].number == number) return i;
    throw std::invalid_argument("code page " + std::to_string(number) + " is not supported");
}

// Lets the unique_ptr close the converter on every exit from the constructor, including its
// throws.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The character ICU's converter gives for one byte, or nothing when it leaves the byte
// undefined (no mapping, or only a substitution character).
std::optional<char32_t> convertedByte(UConverter* converter, unsigned char byte) {
    const char in = static_cast<char>(byte);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
    // With the stop callback an unmappable byte fails instead of being substituted; more than one
    // unit, or a surrogate, is also treated as undefined.
    if (U_FAILURE(status) || length != 1 || U16_IS_SURROGATE(out[0])) return std::nullopt;
    // A converter may answer with U+FFFD or the SUB control 0x1A as its substitute; 0x1A counts as
    // a real mapping only for byte 0x1A itself.
    if (out[0] == 0xFFFD || (out[0] == 0x1A && byte != 0x1A)) return std::nullopt;
    return out[0];
}

// The characters fromUtf8 could not keep, each once. Most texts lose none or a few, so the list
// itself is searched until it grows long enough for a set to pay.
class LostCharacters {
public:
    explicit LostCharacters(std::u32string* lost) : lost_(lost) {}

    void add(char32_t cp) {
        // Without a list the conversion still substitutes '?', it just records nothing.
        if (lost_ == nullptr) return;
        if (seen_) {
            if (seen_->insert(cp).second) *lost_ += cp;
            return;
        }
        // While the list is short a linear find is cheaper than keeping a set.
        if (lost_->find(cp) != std::u32string::npos) return;
        *lost_ += cp;
        // The 33rd distinct character switches to the set, seeded with the whole list; from then
        // on insert() alone decides duplicates.
        if (lost_->size() > kListLimit)
            seen_ = std::make_unique<std::unordered_set<char32_t>>(lost_->begin(), lost_->end());
    }

private:
    static constexpr std::size_t kListLimit = 32;
    std::u32string* lost_;
    std::unique_ptr<std::unordered_set<char32_t>> seen_;
};

}  // namespace

const CodePage& CodePage::get(int number) {
    const std::size_t index = indexOf(number);
    // One once_flag per page, so concurrent first calls build a single instance, and the returned
    // reference stays valid for the rest of the program.
    static std::array<std::once_flag, kPages.size()> built;
    static std::array<std::unique_ptr<const CodePage>, kPages.size()> pages;
    std::call_once(built[index], [&] { pages[index].reset(new CodePage(number)); });
    return *pages[index];
}

bool CodePage::isSupported(int number) {
    return std::any_of(kPages.begin(), kPages.end(),
                       [number](const PageInfo& page) { return page.number == number; });
}

const std::vector<int>& CodePage::supported() {
    static const std::vector<int> numbers = [] {
        std::vector<int> all;
        for (const PageInfo& page : kPages) all.push_back(page.number);
        return all;
    }();
    return numbers;
}

CodePage::CodePage(int number) : number_(number), index_(indexOf(number)) {
    const PageInfo& info = kPages[indexOf(number)];
    displayName_ = "Windows-" + std::to_string(number) + " (" + info.script + ")";

    const std::string converterName = "windows-" + std::to_string(number);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(converterName.c_str(), &status));
    if (U_FAILURE(status))
        throw std::runtime_error("no converter for " + converterName + ": " + u_errorName(status));
    // Stop rather than substitute, so an undefined byte shows as an error.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("converter for " + converterName + ": " + u_errorName(status));

    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::optional<char32_t> cp = convertedByte(converter.get(), byte);
        undefined_[b] = !cp;
        // An undefined byte stands for itself: as a C1 control in 0x80..0x9F, else as the
        // character of its value, so that it survives a round trip.
        toUnicode_[b] = cp ? *cp : char32_t(byte);
        // byteOf's ASCII shortcut relies on this; every Windows code page keeps ASCII.
        if (b < 0x80 && toUnicode_[b] != char32_t(b))
            throw std::runtime_error(converterName + " does not keep ASCII");
    }

    // Bytes 0x80..0xFF paired with their characters and sorted by character, so byteOf can binary
    // search; were two bytes to share a character, the pair order puts the smaller byte first and
    // lower_bound returns it.
    std::array<std::pair<char32_t, unsigned char>, 128> high;
    for (int b = 0x80; b < 256; ++b) high[b - 0x80] = {toUnicode_[b], static_cast<unsigned char>(b)};
    std::sort(high.begin(), high.end());
    for (std::size_t i = 0; i < high.size(); ++i) {
        highChars_[i] = high[i].first;
        highBytes_[i] = high[i].second;
    }

    // Case only between defined characters: an undefined byte is no letter of this code page.
    for (int b = 0; b < 256; ++b) {
        // Every byte starts as its own upper case, so non-letters and letters without an upper
        // form in this page compare as they are.
        upper_[b] = static_cast<unsigned char>(b);
        if (undefined_[b]) continue;
        // u_toupper gives the simple one-character mapping, e.g. 'a' (0x61) to 'A' (0x41); a
        // mapping that is identical is skipped.
        const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(toUnicode_[b])));
        if (upper == toUnicode_[b]) continue;
        const std::optional<unsigned char> upperByte = byteOf(upper);
        // The upper case is used only when the page holds it at a defined byte; otherwise the byte
        // keeps itself.
        if (upperByte && !undefined_[*upperByte]) upper_[b] = *upperByte;
    }
}

std::optional<unsigned char> CodePage::byteOf(char32_t codePoint) const {
    // Safe only because the constructor checked that bytes below 0x80 map to themselves.
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    const char32_t* end = highChars_ + 128;
    const char32_t* found = std::lower_bound(highChars_, end, codePoint);
    // Not held by this page; fromUtf8 turns this into '?' and records the character.
    if (found == end || *found != codePoint) return std::nullopt;
    return highBytes_[found - highChars_];
}

bool CodePage::isControl(unsigned char byte) const {
    const char32_t c = toUnicode_[byte];
    // An undefined byte counts as a control whatever value it stands for.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || undefined_[byte];
}

std::string CodePage::toUtf8(std::string_view bytes) const {
    std::string out;
    // UTF-8 needs two or three bytes for a high character, so the half extra is only a first
    // guess.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char b : bytes) {
        const char32_t cp = toUnicode_[static_cast<unsigned char>(b)];
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else
            unicode::appendCharacter(out, cp);
    }
    return out;
}

std::string CodePage::fromUtf8(std::string_view utf8, std::u32string* lost) const {
    std::string bytes;
    bytes.reserve(utf8.size());
    LostCharacters lostCharacters(lost);
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const std::size_t length = utf8.size();
    std::size_t i = 0;
    while (i < length) {
        // Runs of ASCII are appended in one call rather than byte by byte.
        if (s[i] < 0x80) {
            // Every code page holds ASCII as it is: a run of it is copied at once.
            std::size_t end = i + 1;
            while (end < length && s[end] < 0x80) ++end;
            bytes.append(utf8.data() + i, end - i);
            i = end;
            continue;
        }
        UChar32 cp;
        U8_NEXT(s, i, length, cp);  // a malformed part is consumed whole and gives a negative
        if (cp < 0) {
            bytes += kReplacement;
            // All malformed input is reported as the single character U+FFFD, once.
            lostCharacters.add(0xFFFD);
            continue;
        }
        const std::optional<unsigned char> byte = byteOf(static_cast<char32_t>(cp));
        if (byte) {
            bytes += static_cast<char>(*byte);
        } else {
            bytes += kReplacement;
            lostCharacters.add(static_cast<char32_t>(cp));
        }
    }
    return bytes;
}

namespace {

// "pl_PL.UTF-8@euro" -> language "pl", modifier "euro"; both lower-cased.
struct LocaleParts {
    std::string language;
    std::string modifier;
};

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

LocaleParts splitLocale(std::string_view name) {
    LocaleParts parts;
    // The language is everything before the first '_', '.' or '@': "sr_RS@latin" gives "sr", "C"
    // gives "c".
    parts.language = lowerAscii(name.substr(0, name.find_first_of("_.@")));
    const std::size_t at = name.find('@');
    if (at != std::string_view::npos) {
        std::string_view modifier = name.substr(at + 1);
        // The modifier stops at a '.', so "@euro.UTF-8" still gives "euro".
        parts.modifier = lowerAscii(modifier.substr(0, modifier.find('.')));
    }
    return parts;
}

bool isOneOf(const std::string& language, std::initializer_list<const char*> languages) {
    return std::any_of(languages.begin(), languages.end(),
                       [&](const char* each) { return language == each; });
}

}  // namespace

int codePageForLocale(std::string_view localeName) {
    const LocaleParts parts = splitLocale(localeName);
    const std::string& lang = parts.language;
    // Languages written in more than one script follow the locale's modifier.
    if (lang == "sr") return parts.modifier == "latin" ? 1250 : 1251;
    // Uzbek and Azerbaijani default to the Turkish page; only "cyrillic" selects 1251.
    if (lang == "uz" || lang == "az") return parts.modifier == "cyrillic" ? 1251 : 1254;

    if (isOneOf(lang, {"cs", "hu", "pl", "ro", "sk", "sl", "hr", "bs", "sq", "tk"})) return 1250;
    if (isOneOf(lang, {"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "tg"})) return 1251;
    if (lang == "el") return 1253;
    if (lang == "tr") return 1254;
    if (isOneOf(lang, {"he", "yi"})) return 1255;
    if (isOneOf(lang, {"ar", "fa", "ur", "ps", "ug"})) return 1256;
    if (isOneOf(lang, {"lt", "lv", "et"})) return 1257;
    if (lang == "vi") return 1258;
    if (lang == "th") return 874;
    // Every other language, including "c" and "en", falls back to the Western page.
    return 1252;
}

std::string userCtypeLocale() {
    // POSIX precedence: the first variable that is set and not empty wins, so an empty LC_ALL
    // defers to LC_CTYPE.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// Reads the environment anew on every call.
int userCodePage() { return codePageForLocale(userCtypeLocale()); }

}  // namespace quiddex
