#pragma once
// Finding cards whose title or contents contain a text, as the Search window does: the stored
// 64-character title, or the decoded 600-character contents, padding blanks included.

#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace quiddex {

enum class SearchField { Titles, Contents };

// needle is code-page bytes. Without matchCase, letters match in either case.
bool cardMatches(const CardRecord& card, SearchField field, std::string_view needle, bool matchCase);

// Record numbers of every matching card, in file order.
std::vector<int> searchCards(const std::filesystem::path& file, SearchField field,
                             std::string_view needle, bool matchCase);

// The same over a card file of either layout, already checked and opened.
std::vector<int> searchCards(AnyLayoutReader& records, SearchField field, std::string_view needle,
                             bool matchCase);

}  // namespace quiddex
