#pragma once
// Finding cards whose title or contents contain a text, as the Search window does: the stored
// title, or the decoded contents, padding blanks included. The text sought is UTF-8. In a
// classic file it is sought as code-page bytes, letters matching in either case by the code
// page's upper case; a text the code page cannot hold is in no card. In a Unicode file,
// without Match Case both sides are compared after full case folding ("straße" finds
// "STRASSE"); with it, character for character.

#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/UnicodeText.h"

#include <filesystem>
#include <functional>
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
// every card.
class CardFilter {
public:
    CardFilter(RecordLayout layout, std::string_view text, bool texts);
    bool matches(RecordView record) const;

private:
    RecordLayout layout_;
    std::string text_;
    bool texts_;
    std::optional<unicode::LooseFinder> finder_;
};

// Record numbers of the cards the filter lets through, in file order.
std::vector<int> filterCards(AnyLayoutReader& records, std::string_view text, bool texts);

}  // namespace quiddex
