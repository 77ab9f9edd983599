#pragma once
// UTF-8 text as Unicode card files hold it: one character is one Unicode code point; lengths
// and cuts count code points and never split one. Case folding and the title order come from
// ICU.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quiddex::unicode {

// Appends one code point (below U+110000, not a surrogate) as UTF-8.
void appendCharacter(std::string& utf8, char32_t codePoint);

// Code points of a UTF-8 text; each byte of a malformed sequence counts as one.
std::size_t countCharacters(std::string_view utf8);

// The longest prefix holding at most n code points; never ends inside a sequence.
std::string_view firstCharacters(std::string_view utf8, std::size_t n);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF, no sequence cut short).
bool isWellFormed(std::string_view bytes);

// Well-formed UTF-8: each maximal malformed part becomes U+FFFD, as ICU and Qt do it.
std::string wellFormed(std::string_view bytes);

// Full Unicode case folding ("Straße" and "STRASSE" both fold to "strasse"), for matching
// without regard to case. Malformed input is made well-formed first.
std::string foldCase(std::string_view utf8);
// The same, appended to `out`: a pass over many texts (a search) folds into one buffer.
void appendFolded(std::string_view utf8, std::string& out);

// The locale that decides the order of text: LC_ALL, else LC_COLLATE, else LANG (the first
// set and non-empty one); "C" when none is.
std::string userCollationLocale();

// Title order in Unicode card files: the locale's collation (ICU's rules for that locale;
// the root order for "C" and "POSIX"), ties broken by code point so that the order is total
// and stable. Compares UTF-8 texts; malformed bytes compare as U+FFFD.
class TitleCollator {
public:
    explicit TitleCollator(const std::string& locale = userCollationLocale());
    ~TitleCollator();
    TitleCollator(const TitleCollator&) = delete;
    TitleCollator& operator=(const TitleCollator&) = delete;

    // Negative, zero or positive as a sorts before, with or after b.
    int compare(std::string_view a, std::string_view b) const;
    // The same for texts known to be well-formed (made by this program's conversions), without
    // looking at them first: a sort compares each title many times.
    int compareWellFormed(std::string_view a, std::string_view b) const;

private:
    // The collation's order alone: 0 for texts it finds equal (or when it cannot compare).
    int collate(std::string_view a, std::string_view b) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Finds a text in UTF-16 texts as the user's collation compares letters at its primary
// strength: letter case and accents are ignored ("zoe" is in "Zoë", "ZOE" in "zoë").
class LooseFinder {
public:
    explicit LooseFinder(std::string_view needleUtf8, const std::string& locale = userCollationLocale());
    ~LooseFinder();
    LooseFinder(const LooseFinder&) = delete;
    LooseFinder& operator=(const LooseFinder&) = delete;

    // True for an empty needle.
    bool foundIn(std::u16string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quiddex::unicode
