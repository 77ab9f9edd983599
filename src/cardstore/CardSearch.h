#pragma once
// Finding cards whose title or contents contain a text, as the Search window does: the stored
// 64-character title, or the decoded 600-character contents, padding blanks included.

#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace quiddex {

enum class SearchField { Titles, Contents };

// needle is code-page bytes. Without matchCase, letters match in either case.
bool cardMatches(const CardRecord& card, SearchField field, std::string_view needle, bool matchCase);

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

// The same over a card file of either layout, already checked and opened.
std::vector<int> searchCards(AnyLayoutReader& records, SearchField field, std::string_view needle,
                             bool matchCase);

}  // namespace quiddex
