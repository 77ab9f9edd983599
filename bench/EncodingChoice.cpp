/*
 * Measures, in memory, what reading card text costs in UTF-8, UTF-16 and UTF-32. measureEncodings
 * lays every title out as a 256-byte padded field in each encoding and every contents text as a
 * string in each. It then times, with medianSeconds, turning every trimmed field into UTF-8 and
 * into UTF-16, and a case-folded search of every text for a needle found in none. Folder keeps
 * ICU's case map and per-encoding output buffers between calls, so the timed loops mostly avoid
 * allocation. The costs come back in the order UTF-8, UTF-16, UTF-32.
 */
#include "EncodingChoice.h"

#include "BenchKit.h"

#include "cardstore/CardRecord.h"
#include "cardstore/UnicodeText.h"

#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace quiddex::bench {
namespace {

// A field is 256 UTF-8 units, 128 UTF-16 units or 64 UTF-32 units.
constexpr std::size_t kFieldBytes = 4 * kUnicodeTitleChars;  // 256 bytes whatever the encoding
// U+FFFD, the Unicode replacement character, stands in for anything malformed.
constexpr UChar32 kReplacement = 0xFFFD;
// What each search looks for; no card holds it.
constexpr std::string_view kNeedle = "nowhere Ωμέγα";

// Turns an ICU failure into an exception named after the step that failed.
void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

std::u16string toUtf16(std::string_view utf8) {
    // UTF-16 never needs more units than UTF-8 has bytes: "é" is 2 bytes and 1 unit, and a 4-byte
    // emoji is 2 units. The extra unit leaves room for a terminator.
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), kReplacement, nullptr, &status);
    check(status, "UTF-8 to UTF-16");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u32string toUtf32(std::string_view utf8) {
    std::u32string out;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 cp;
        // U8_NEXT advances i past one sequence and yields a negative value for a malformed one,
        // which then becomes U+FFFD.
        U8_NEXT(s, i, length, cp);
        out += static_cast<char32_t>(cp < 0 ? kReplacement : cp);
    }
    return out;
}

// The titles of every card as fields of 256 bytes in one encoding: up to 64 characters, padded
// with blanks of that encoding.
template <typename Unit>
std::basic_string<Unit> fields(const std::vector<TypedCard>& cards) {
    constexpr std::size_t width = kFieldBytes / sizeof(Unit);
    std::basic_string<Unit> all;
    all.reserve(cards.size() * width);
    for (const TypedCard& card : cards) {
        // The title is cut to kUnicodeTitleChars characters before conversion, so every encoding
        // holds the same text.
        const std::string_view title = unicode::firstCharacters(card.title, kUnicodeTitleChars);
        std::basic_string<Unit> field;
        if constexpr (sizeof(Unit) == 1) field = std::basic_string<Unit>(title);
        else if constexpr (sizeof(Unit) == 2) field = toUtf16(title);
        else field = toUtf32(title);
        // Padding to exactly width units keeps every field at the same stride in all.
        field.resize(width, Unit(' '));
        all += field;
    }
    return all;
}

// The field without its trailing blanks, found as the program finds them in UTF-8
// (trimTrailingBlanks): 64 bytes of blanks at a time, then unit by unit.
template <typename Unit>
std::basic_string_view<Unit> trimmed(std::basic_string_view<Unit> field) {
    // kChunk is 64 bytes in units: 64, 32 or 16, which is why the memcmp below always compares 64
    // bytes.
    constexpr std::size_t kChunk = 64 / sizeof(Unit);
    static const std::basic_string<Unit> blanks(kChunk, Unit(' '));
    std::size_t end = field.size();
    while (end >= kChunk && std::memcmp(field.data() + end - kChunk, blanks.data(), 64) == 0) end -= kChunk;
    while (end > 0 && field[end - 1] == Unit(' ')) --end;
    return field.substr(0, end);
}

// UTF-8 fields are trimmed with the program's own trimTrailingBlanks, so that case measures the
// code the program runs.
template <>
std::string_view trimmed(std::string_view field) {
    return trimTrailingBlanks(field);
}

// Calls onField with every field of `all`, trimmed.
template <typename Unit, typename OnField>
void eachTrimmedField(const std::basic_string<Unit>& all, OnField onField) {
    constexpr std::size_t width = kFieldBytes / sizeof(Unit);
    const std::basic_string_view<Unit> view(all);
    // `all` is a whole number of fields because fields pads every title to width, so each substr
    // is exactly one field.
    for (std::size_t at = 0; at < view.size(); at += width) onField(trimmed(view.substr(at, width)));
}

// ICU's full case folding, into buffers kept between texts.
class Folder {
public:
    // The empty locale and default folding give locale-independent full case folding; the map is
    // closed by Closer.
    Folder() {
        UErrorCode status = U_ZERO_ERROR;
        map_.reset(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
        check(status, "case map");
    }
    std::string_view fold(std::string_view utf8) {
        utf8_.resize(3 * utf8.size() + 16);  // folding grows a text at most threefold
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = ucasemap_utf8FoldCase(map_.get(), utf8_.data(), static_cast<int32_t>(utf8_.size()),
                                                     utf8.data(), static_cast<int32_t>(utf8.size()), &status);
        check(status, "UTF-8 fold");
        // The view points into utf8_ and stays valid only until the next UTF-8 fold on this
        // Folder.
        return {utf8_.data(), static_cast<std::size_t>(length)};
    }
    std::u16string_view fold(std::u16string_view utf16) {
        utf16_.resize(3 * utf16.size() + 16);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(utf16_.data(), static_cast<int32_t>(utf16_.size()), utf16.data(),
                                             static_cast<int32_t>(utf16.size()), U_FOLD_CASE_DEFAULT, &status);
        check(status, "UTF-16 fold");
        return {utf16_.data(), static_cast<std::size_t>(length)};
    }
    // ICU folds UTF-8 and UTF-16 only: UTF-32 goes through UTF-16 first.
    std::u16string_view fold(std::u32string_view utf32) {
        // Each code point needs at most two UTF-16 units.
        widened_.resize(2 * utf32.size() + 16);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF32WithSub(widened_.data(), static_cast<int32_t>(widened_.size()), &length,
                              reinterpret_cast<const UChar32*>(utf32.data()), static_cast<int32_t>(utf32.size()),
                              kReplacement, nullptr, &status);
        check(status, "UTF-32 to UTF-16");
        // The result lives in utf16_, separate from widened_, so the fold does not overwrite its
        // own input.
        return fold(std::u16string_view(widened_.data(), static_cast<std::size_t>(length)));
    }

private:
    struct Closer {
        void operator()(UCaseMap* map) const { ucasemap_close(map); }
    };
    std::unique_ptr<UCaseMap, Closer> map_;
    std::string utf8_;
    std::u16string utf16_;
    std::u16string widened_;
};

template <typename Text, typename Needle>
double foldedSearchSeconds(const std::vector<Text>& texts, const Needle& needle) {
    // One Folder per measurement, so its buffers grow during the warm-up and are reused in the
    // timed runs.
    Folder folder;
    volatile std::size_t found = 0;
    // The needle must already be folded; only the texts are folded inside the timing.
    return medianSeconds([&] {
        for (const Text& text : texts)
            if (folder.fold(text).find(needle) != std::basic_string_view<typename Needle::value_type>::npos)
                found = found + 1;
    });
}

}  // namespace

std::vector<EncodingCost> measureEncodings(const std::vector<TypedCard>& cards) {
    const std::string utf8 = fields<char>(cards);
    const std::u16string utf16 = fields<char16_t>(cards);
    const std::u32string utf32 = fields<char32_t>(cards);

    std::vector<std::string> texts8;
    std::vector<std::u16string> texts16;
    std::vector<std::u32string> texts32;
    for (const TypedCard& card : cards) {
        texts8.push_back(card.contents);
        texts16.push_back(toUtf16(card.contents));
        texts32.push_back(toUtf32(card.contents));
    }
    // The needle is folded once, outside any timing. It is copied out of the folder's buffers so
    // it stays valid after later folds.
    Folder needleFolder;
    const std::string needle8(needleFolder.fold(kNeedle));
    const std::u16string needle16(needleFolder.fold(toUtf16(kNeedle)));

    volatile std::size_t sink = 0;
    std::string out8(3 * kFieldBytes, '\0');  // the most any 256-byte field becomes
    // A UTF-8 field of 256 bytes never becomes more than 256 UTF-16 units.
    std::u16string out16(kFieldBytes, u'\0');

    auto usedBytes = [](const auto& all) {
        double bytes = 0;
        // Counts the trimmed length in units times the unit size, so all three encodings are
        // compared in bytes.
        eachTrimmedField(all, [&](auto field) { bytes += double(field.size() * sizeof(field[0])); });
        return bytes;
    };

    // The zeros are placeholders for the timings filled in below.
    EncodingCost u8{"UTF-8", usedBytes(utf8), 0, 0, 0};
    // Checked, and copied out as it is; a malformed field is repaired, as titleText does it.
    u8.toUtf8 = medianSeconds([&] {
        eachTrimmedField(utf8, [&](std::string_view field) {
            // A well-formed field is only copied; only a malformed one builds a new string.
            if (unicode::isWellFormed(field)) out8.assign(field);
            else out8 = unicode::wellFormed(field);
            sink = sink + out8.size();
        });
    });
    u8.toUtf16 = medianSeconds([&] {
        eachTrimmedField(utf8, [&](std::string_view field) {
            int32_t length = 0;
            UErrorCode status = U_ZERO_ERROR;
            // Converts into the preallocated out16, so the timing includes no allocation.
            u_strFromUTF8WithSub(out16.data(), static_cast<int32_t>(out16.size()), &length, field.data(),
                                 static_cast<int32_t>(field.size()), kReplacement, nullptr, &status);
            sink = sink + static_cast<std::size_t>(length);
        });
    });
    // UTF-8 texts are folded and searched as UTF-8.
    u8.foldedSearch = foldedSearchSeconds(texts8, std::string_view(needle8));

    EncodingCost u16{"UTF-16", usedBytes(utf16), 0, 0, 0};
    u16.toUtf8 = medianSeconds([&] {
        eachTrimmedField(utf16, [&](std::u16string_view field) {
            int32_t length = 0;
            UErrorCode status = U_ZERO_ERROR;
            // A 128-unit field needs at most 384 bytes, well within out8.
            u_strToUTF8WithSub(out8.data(), static_cast<int32_t>(out8.size()), &length, field.data(),
                               static_cast<int32_t>(field.size()), kReplacement, nullptr, &status);
            sink = sink + static_cast<std::size_t>(length);
        });
    });
    // Checked for unpaired surrogates (replaced), and copied out.
    u16.toUtf16 = medianSeconds([&] {
        eachTrimmedField(utf16, [&](std::u16string_view field) {
            std::size_t length = 0;
            // A lead unit followed by a trail unit is copied as a pair; a lone surrogate of either
            // kind becomes one U+FFFD. For example, D83D DE00 is kept, and DC00 alone is replaced.
            for (std::size_t i = 0; i < field.size(); ++i) {
                const char16_t unit = field[i];
                if (!U16_IS_SURROGATE(unit)) {
                    out16[length++] = unit;
                } else if (U16_IS_LEAD(unit) && i + 1 < field.size() && U16_IS_TRAIL(field[i + 1])) {
                    out16[length++] = unit;
                    out16[length++] = field[++i];
                } else {
                    out16[length++] = static_cast<char16_t>(kReplacement);
                }
            }
            sink = sink + length;
        });
    });
    u16.foldedSearch = foldedSearchSeconds(texts16, std::u16string_view(needle16));

    EncodingCost u32{"UTF-32", usedBytes(utf32), 0, 0, 0};
    u32.toUtf8 = medianSeconds([&] {
        eachTrimmedField(utf32, [&](std::u32string_view field) {
            int32_t length = 0;
            for (char32_t c : field) {
                // Values above U+10FFFF and surrogates are replaced. At most 64 units of 4 bytes
                // each means 256 bytes, so the unchecked append stays inside out8.
                const UChar32 cp = c > 0x10FFFF || U_IS_SURROGATE(c) ? kReplacement : static_cast<UChar32>(c);
                U8_APPEND_UNSAFE(out8.data(), length, cp);
            }
            sink = sink + static_cast<std::size_t>(length);
        });
    });
    u32.toUtf16 = medianSeconds([&] {
        eachTrimmedField(utf32, [&](std::u32string_view field) {
            int32_t length = 0;
            UErrorCode status = U_ZERO_ERROR;
            // Each code point is at most two units, so a 64-unit field fits in out16.
            u_strFromUTF32WithSub(out16.data(), static_cast<int32_t>(out16.size()), &length,
                                  reinterpret_cast<const UChar32*>(field.data()), static_cast<int32_t>(field.size()),
                                  kReplacement, nullptr, &status);
            sink = sink + static_cast<std::size_t>(length);
        });
    });
    // Folding UTF-32 goes through UTF-16, so these texts are searched with the UTF-16 needle.
    u32.foldedSearch = foldedSearchSeconds(texts32, std::u16string_view(needle16));

    return {u8, u16, u32};
}

}  // namespace quiddex::bench
