#pragma once
// Finding cards whose title or contents contain a text, as the Search window does: the stored
// title, or the decoded contents, padding blanks included. The text sought is UTF-8. In a
// classic file it is sought as code-page bytes, letters matching in either case by the code
// page's upper case; a text the code page cannot hold is in no card. In a Unicode file,
// without Match Case both sides are compared after full case folding ("straße" finds
// "STRASSE"); with it, character for character.

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/UnicodeText.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

enum class SearchField { Titles, Contents };

// Without matchCase, letters match in either case.
bool cardMatches(RecordView card, SearchField field, std::string_view needle, bool matchCase);

// Called after each block of a search with the last record number examined.
using SearchProgress = std::function<void(int lastExamined)>;

// The first card from record `from` (1-based) to the last whose field contains the needle;
// 0 when none does. The card count is taken from the file's length at the call, so a search
// resumed after a match sees cards added or removed meanwhile.
int findNextCard(const std::filesystem::path& file, SearchField field, std::string_view needle,
                 bool matchCase, int from, const SearchProgress& progress = {});

// Record numbers of every matching card, in file order.
std::vector<int> searchCards(const std::filesystem::path& file, SearchField field,
                             std::string_view needle, bool matchCase);

// The same over a card file of any layout, already checked and opened.
std::vector<int> searchCards(AnyLayoutReader& records, SearchField field, std::string_view needle,
                             bool matchCase);

// The title list's filter: whether a card's title (and, with `texts`, its text) holds the text
// typed, without its padding. In a classic file letters match in either case by the code
// page's upper case, as the Search window matches them; in a Unicode file case and accents are
// both ignored, as the user's collation ignores them ("zoe" finds "Zoë"). An empty text matches
// every card. The text is converted and the tables built once, so one filter tries card after
// card cheaply.
class CardFilter {
public:
    CardFilter(RecordLayout layout, std::string_view text, bool texts);
    ~CardFilter();
    CardFilter(CardFilter&&) noexcept;
    CardFilter& operator=(CardFilter&&) noexcept;

    bool matches(RecordView record) const;
    // A title field as the title list keeps it (the record's title bytes, padding included).
    bool titleMatches(std::string_view title) const;
    // Whether the texts must be read too: the titles alone do not decide.
    bool readsTexts() const;
    // Whether every card gets through.
    bool letsAllThrough() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Record numbers of the cards the filter lets through, in file order.
std::vector<int> filterCards(AnyLayoutReader& records, std::string_view text, bool texts);

// One filter run over the cards a piece at a time, so that a window can go on handling the
// user's typing between pieces: over the titles already listed when only titles count, over
// the card file's records when the texts count too.
class FilterScan {
public:
    // The titles are read in place: they must outlive the scan and stay as they are.
    FilterScan(const TitleList& titles, std::string_view text);
    // Opens the card file (any layout) and reads it as the scan goes.
    FilterScan(const std::filesystem::path& file, std::string_view text, bool texts);
    ~FilterScan();

    // Looks at up to `cards` more cards; true once every card has been looked at.
    bool advance(std::size_t cards);
    bool done() const { return done_; }
    // How many cards the scan covers.
    int total() const { return total_; }
    // The record numbers let through so far, in file order.
    const std::vector<int>& found() const { return found_; }

private:
    CardFilter filter_;
    const TitleList* titles_ = nullptr;
    std::unique_ptr<AnyLayoutReader> records_;
    RecordBlock block_;
    std::size_t inBlock_ = 0;
    int looked_ = 0;
    int total_ = 0;
    bool done_ = false;
    std::vector<int> found_;
};

}  // namespace quiddex
