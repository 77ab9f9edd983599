/*
 * Searches and filters the cards of a card file in either layout, numbering records from 1 in file
 * order. CardMatcher prepares the needle once and then tests record after record. For classic
 * records it uses upper-cased code-page bytes; for Unicode records it uses well-formed or
 * case-folded UTF-8. cardMatches, findNextCard and searchCards all rely on it. CardFilter keeps a
 * separate matcher behind Impl that always ignores case, lets every card through for empty text,
 * and can also look in contents. filterCards runs it over a whole reader, while FilterScan runs it
 * a few cards per advance call, either over an in-memory title list or over records read from a
 * file.
 */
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
        // Built once per matcher: 256 toUpper calls instead of one call per byte of every card.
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
        // Characters the code page cannot hold go into lost. A needle with any of them cannot
        // appear in a classic record, so every classic card then misses.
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
        // Titles are searched with their padding. Contents are decoded with DecodeText first.
        if (field_ == SearchField::Titles) subject_.assign(card.title());
        else subject_ = DecodeText(card.contents());
        if (!matchCase_) upper_.inPlace(subject_);
        return subject_.find(classicNeedle_) != std::string::npos;
    }

    bool matchesUnicode(RecordView card) {
        // The text without its padding, and as much of the padding as the needle could reach.
        const std::string_view field = field_ == SearchField::Titles ? card.title() : card.contents();
        // used is the field without its trailing blank units.
        const std::string_view used = wide::trimBlanks(field);
        text_ = wide::toUtf8(field_ == SearchField::Contents ? wide::decodeText(used) : std::string(used));
        subject_.clear();
        if (!matchCase_) unicode::appendFolded(text_, subject_);
        else subject_.append(text_);
        // At most as many blanks as the needle has bytes, and no more than the padding units
        // trimmed, so a needle ending in blanks can still match. Example: a 128-byte title with 20
        // bytes of text has 54 blank units, and a 3-byte needle gets 3 blanks appended.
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
    // Counting runs across blocks, so the numbers are record numbers in the file.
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
    // With the reader starting at from, n starts one below it, so the first record read counts as
    // from. A from below 1 counts as 1.
    int n = std::max(from, 1) - 1;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (RecordView r : block) {
            ++n;
            if (matches(r)) return n;
        }
        // Progress is reported after each block with the last record number looked at. The
        // function returns 0 when no record matches.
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

struct CardFilter::Impl {
    Impl(RecordLayout layout, std::string_view text, bool texts)
        : layout(layout), texts(texts && !text.empty()), empty(text.empty()), upper(classicCodePage()) {
        if (empty) return;
        // Unicode fields are matched by a LooseFinder over UTF-16 units. Classic fields are
        // matched against the needle in upper-case code-page bytes, so a classic filter always
        // ignores case.
        if (layout == RecordLayout::Unicode) {
            finder.emplace(text);
            return;
        }
        std::u32string lost;
        needle = classicCodePage().fromUtf8(text, &lost);
        canMatch = lost.empty();
        upper.inPlace(needle);
    }

    // A classic field without its padding, in upper case, holds the needle.
    bool classicHolds(std::string_view field) const {
        subject.assign(bareField(field, RecordLayout::Classic));
        upper.inPlace(subject);
        return subject.find(needle) != std::string::npos;
    }

    bool titleMatches(std::string_view title) const {
        if (empty) return true;
        if (finder) {
            // Titles are trimmed of blank units before the search.
            wide::toUnits(wide::trimBlanks(title), units);
            return finder->foundIn(units);
        }
        return canMatch && classicHolds(title);
    }

    bool textMatches(RecordView record) const {
        if (finder) {
            wide::decodedUnits(record.contents(), units);
            return finder->foundIn(units);
        }
        // The filter is reached only when texts is set, through matches.
        return canMatch && classicHolds(DecodeText(record.contents()));
    }

    RecordLayout layout;
    bool texts;
    bool empty;
    UpperTable upper;
    std::string needle;  // classic: the code page's bytes, in upper case
    bool canMatch = true;
    std::optional<unicode::LooseFinder> finder;  // Unicode
    mutable std::string subject;  // kept between cards
    mutable std::u16string units;
};

CardFilter::CardFilter(RecordLayout layout, std::string_view text, bool texts)
    : impl_(std::make_unique<Impl>(layout, text, texts)) {}

CardFilter::~CardFilter() = default;
CardFilter::CardFilter(CardFilter&&) noexcept = default;
CardFilter& CardFilter::operator=(CardFilter&&) noexcept = default;

bool CardFilter::titleMatches(std::string_view title) const { return impl_->titleMatches(title); }

bool CardFilter::matches(RecordView record) const {
    // The title is tried first, so contents are decoded only when it misses and texts is set.
    return impl_->titleMatches(record.title()) || (impl_->texts && impl_->textMatches(record));
}

bool CardFilter::readsTexts() const { return impl_->texts; }

bool CardFilter::letsAllThrough() const { return impl_->empty; }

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

FilterScan::FilterScan(const TitleList& titles, std::string_view text)
    : filter_(titles.layout(), text, false), titles_(&titles), total_(static_cast<int>(titles.size())) {
    done_ = total_ == 0;
}

FilterScan::FilterScan(const std::filesystem::path& file, std::string_view text, bool texts)
    : filter_(RecordLayout::Classic, "", false) {
    const CardFileCheck check = checkCardFile(file);
    records_ = std::make_unique<AnyLayoutReader>(file, check);
    filter_ = CardFilter(records_->layout(), text, texts);
    total_ = records_->count();
    done_ = total_ == 0;
}

FilterScan::~FilterScan() = default;

bool FilterScan::advance(std::size_t cards) {
    // Looks at up to cards cards, adding matching record numbers (from 1) to found_, and returns
    // whether the scan is over.
    for (; cards > 0 && !done_; --cards) {
        if (titles_) {
            if (static_cast<std::size_t>(looked_) >= titles_->size()) {
                done_ = true;
                break;
            }
            if (filter_.titleMatches((*titles_)[static_cast<std::size_t>(looked_)])) found_.push_back(looked_ + 1);
        } else {
            if (inBlock_ == block_.size()) {
                block_ = records_->next();
                inBlock_ = 0;
                // A file cut short meanwhile ends the scan with what it holds.
                if (block_.empty()) {
                    done_ = true;
                    break;
                }
            }
            if (filter_.matches(block_[inBlock_++])) found_.push_back(looked_ + 1);
        }
        // The scan ends once every counted card has been looked at.
        done_ = ++looked_ == total_;
    }
    return done_;
}

}  // namespace quiddex
