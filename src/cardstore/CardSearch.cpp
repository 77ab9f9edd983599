#include "cardstore/CardSearch.h"

#include "cardstore/CardFile.h"
#include "cardstore/Cp1252.h"
#include "cardstore/TextCodec.h"

#include <algorithm>

namespace quiddex {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(cp1252::toUpper(static_cast<unsigned char>(c)));
    return out;
}

bool contains(std::string_view subject, std::string_view needle, bool matchCase) {
    if (matchCase) return subject.find(needle) != std::string_view::npos;
    return upper(subject).find(upper(needle)) != std::string::npos;
}

}  // namespace

bool cardMatches(const CardRecord& card, SearchField field, std::string_view needle, bool matchCase) {
    if (field == SearchField::Titles) return contains(card.title(), needle, matchCase);
    return contains(DecodeText(card.contents()), needle, matchCase);
}

namespace {

template <typename Reader>
std::vector<int> matchingRecords(Reader& records, SearchField field, std::string_view needle,
                                 bool matchCase) {
    std::vector<int> found;
    int n = 0;
    for (auto block = records.next(); !block.empty(); block = records.next())
        for (const CardRecord& r : block) {
            ++n;
            if (cardMatches(r, field, needle, matchCase)) found.push_back(n);
        }
    return found;
}

}  // namespace

std::vector<int> searchCards(const std::filesystem::path& file, SearchField field,
                             std::string_view needle, bool matchCase) {
    RecordReader reader(file);
    return matchingRecords(reader, field, needle, matchCase);
}

std::vector<int> searchCards(AnyLayoutReader& records, SearchField field, std::string_view needle,
                             bool matchCase) {
    return matchingRecords(records, field, needle, matchCase);
}

}  // namespace quiddex
