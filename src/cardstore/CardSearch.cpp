#include "cardstore/CardSearch.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"

#include <algorithm>
#include <array>

namespace quiddex {
namespace {


// Upper case of every byte of the classic code page, looked up rather than worked out for
// each of the 600 bytes of each card.
class UpperTable {
public:
    explicit UpperTable(const CodePage& page) {
        for (int b = 0; b < 256; ++b) table_[b] = static_cast<char>(page.toUpper(static_cast<unsigned char>(b)));
    }
    void inPlace(std::string& text) const {
        for (char& c : text) c = table_[static_cast<unsigned char>(c)];
    }

private:
    std::array<char, 256> table_{};
};

// One needle tried against card after card: the needle is converted and folded once, and the
// subject is formed in a buffer kept between cards, so a pass over a whole file allocates
// little per card.
class CardMatcher {
public:
    CardMatcher(SearchField field, std::string_view needle, bool matchCase)
        : field_(field), matchCase_(matchCase), upper_(classicCodePage()) {
        std::u32string lost;
        classicNeedle_ = classicCodePage().fromUtf8(needle, &lost);
        classicCanMatch_ = lost.empty();
        if (!matchCase_) upper_.inPlace(classicNeedle_);
        unicodeNeedle_ = matchCase_ ? unicode::wellFormed(needle) : unicode::foldCase(needle);
    }

    bool operator()(RecordView card) {
        return card.layout() == RecordLayout::Unicode ? matchesUnicode(card) : matchesClassic(card);
    }

private:
    bool matchesClassic(RecordView card) {
        if (!classicCanMatch_) return false;
        if (field_ == SearchField::Titles) subject_.assign(card.title());
        else subject_ = DecodeText(card.contents());
        if (!matchCase_) upper_.inPlace(subject_);
        return subject_.find(classicNeedle_) != std::string::npos;
    }

    bool matchesUnicode(RecordView card) {
        // The text without its padding, and as much of the padding as the needle could reach.
        const std::string_view field = field_ == SearchField::Titles ? card.title() : card.contents();
        const std::string_view used = wide::trimBlanks(field);
        text_ = wide::toUtf8(field_ == SearchField::Contents ? wide::decodeText(used) : std::string(used));
        subject_.clear();
        if (!matchCase_) unicode::appendFolded(text_, subject_);
        else subject_.append(text_);
        subject_.append(std::min(unicodeNeedle_.size(), (field.size() - used.size()) / 2), ' ');
        return subject_.find(unicodeNeedle_) != std::string::npos;
    }

    SearchField field_;
    bool matchCase_;
    UpperTable upper_;
    std::string classicNeedle_;
    bool classicCanMatch_ = true;
    std::string unicodeNeedle_;
    std::string text_;  // buffers kept between cards
    std::string subject_;
};

template <typename Reader>
std::vector<int> matchingRecords(Reader& records, SearchField field, std::string_view needle,
                                 bool matchCase) {
    CardMatcher matches(field, needle, matchCase);
    std::vector<int> found;
    int n = 0;
    for (auto block = records.next(); !block.empty(); block = records.next())
        for (RecordView r : block) {
            ++n;
            if (matches(r)) found.push_back(n);
        }
    return found;
}

}  // namespace

bool cardMatches(RecordView card, SearchField field, std::string_view needle, bool matchCase) {
    return CardMatcher(field, needle, matchCase)(card);
}

int findNextCard(const std::filesystem::path& file, SearchField field, std::string_view needle,
                 bool matchCase, int from, const SearchProgress& progress) {
    CardMatcher matches(field, needle, matchCase);
    RecordReader reader(file, from);
    int n = std::max(from, 1) - 1;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (RecordView r : block) {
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

namespace {

// A field of a Unicode record without its blank units, as UTF-16.
std::u16string unitsOf(std::string_view field) { return wide::toUnits(wide::trimBlanks(field)); }

}  // namespace

CardFilter::CardFilter(RecordLayout layout, std::string_view text, bool texts)
    : layout_(layout), text_(text), texts_(texts) {
    if (layout == RecordLayout::Unicode && !text.empty()) finder_.emplace(text);
}

bool CardFilter::matches(RecordView record) const {
    if (text_.empty()) return true;
    if (!finder_) {
        return cardMatches(record, SearchField::Titles, text_, false) ||
               (texts_ && cardMatches(record, SearchField::Contents, text_, false));
    }
    return finder_->foundIn(unitsOf(record.title())) || (texts_ && finder_->foundIn(unitsOf(decodedContents(record))));
}

std::vector<int> filterCards(AnyLayoutReader& records, std::string_view text, bool texts) {
    const CardFilter filter(records.layout(), text, texts);
    std::vector<int> found;
    int n = 0;
    for (auto block = records.next(); !block.empty(); block = records.next())
        for (RecordView record : block) {
            ++n;
            if (filter.matches(record)) found.push_back(n);
        }
    return found;
}

}  // namespace quiddex
