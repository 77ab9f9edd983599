#include "cardstore/CardSearch.h"

#include "cardstore/CardFile.h"
#include "cardstore/Cp1252.h"
#include "cardstore/TextCodec.h"

#include <algorithm>
#include <array>

namespace quiddex {
namespace {


// Upper case of every code-page byte, looked up rather than worked out for each of the
// 600 bytes of each card.
const std::array<char, 256>& upperTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = static_cast<char>(cp1252::toUpper(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

void upperInPlace(std::string& text) {
    const auto& table = upperTable();
    for (char& c : text) c = table[static_cast<unsigned char>(c)];
}

// One needle tried against card after card: the needle is folded once, and the subject is
// formed in a buffer kept between cards, so a pass over a whole file allocates nothing per card.
class CardMatcher {
public:
    CardMatcher(SearchField field, std::string_view needle, bool matchCase)
        : field_(field), needle_(needle), matchCase_(matchCase) {
        if (!matchCase_) upperInPlace(needle_);
    }

    bool operator()(const CardRecord& card) {
        if (field_ == SearchField::Titles) {
            subject_.assign(card.title());
        } else {
            subject_ = DecodeText(card.contents());
        }
        if (!matchCase_) upperInPlace(subject_);
        return subject_.find(needle_) != std::string::npos;
    }

private:
    SearchField field_;
    std::string needle_;
    bool matchCase_;
    std::string subject_;
};

template <typename Reader>
std::vector<int> matchingRecords(Reader& records, SearchField field, std::string_view needle,
                                 bool matchCase) {
    CardMatcher matches(field, needle, matchCase);
    std::vector<int> found;
    int n = 0;
    for (auto block = records.next(); !block.empty(); block = records.next())
        for (const CardRecord& r : block) {
            ++n;
            if (matches(r)) found.push_back(n);
        }
    return found;
}

}  // namespace

bool cardMatches(const CardRecord& card, SearchField field, std::string_view needle, bool matchCase) {
    return CardMatcher(field, needle, matchCase)(card);
}

int findNextCard(const std::filesystem::path& file, SearchField field, std::string_view needle,
                 bool matchCase, int from, const SearchProgress& progress) {
    CardMatcher matches(field, needle, matchCase);
    RecordReader reader(file, from);
    int n = std::max(from, 1) - 1;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (const CardRecord& r : block) {
            ++n;
            if (matches(r)) return n;
        }
        if (progress) progress(n);
    }
    return 0;
}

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
