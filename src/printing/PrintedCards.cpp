/*
 * Supplies the cards to print one at a time, either read from a card file block by block or as a
 * single card held in memory. Both give each card's title and its text with line breaks turned
 * into "\n", and count() is known before any card is read.
 */
#include "printing/PrintedCards.h"

#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"

#include <optional>
#include <utility>

namespace quiddex {

namespace {

// Stored line breaks (CR LF, or a CR or LF alone in a damaged card) as the "\n" a print breaks at.
QString plainLines(const std::string& stored) {
    QString text = QString::fromUtf8(stored);
    // CR LF goes first so it stays one break: "a\r\nb" becomes "a\nb", where replacing CR first
    // would give "a\n\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class FileCards : public PrintedCards {
public:
    // check_ is declared before records_, so it is built first and the reader receives a filled-in
    // check.
    explicit FileCards(const std::filesystem::path& file) : check_(checkCardFile(file)), records_(file, check_) {}

    int count() const override { return check_.count; }

    bool next(PrintedCard& card) override {
        // The next block is fetched only once the current one is used up; an empty block ends the
        // cards.
        if (at_ == block_.size()) {
            block_ = records_.next();
            at_ = 0;
            if (block_.empty()) return false;
        }
        const RecordView record = block_[at_++];
        card.title = QString::fromUtf8(titleText(record));
        card.text = plainLines(contentsText(record));
        return true;
    }

private:
    CardFileCheck check_;
    AnyLayoutReader records_;
    RecordBlock block_;
    std::size_t at_ = 0;
};

class OneCard : public PrintedCards {
public:
    explicit OneCard(PrintedCard card) : card_(std::move(card)) {}

    int count() const override { return 1; }

    bool next(PrintedCard& card) override {
        if (!card_) return false;
        card = std::move(*card_);
        card_.reset();
        return true;
    }

private:
    std::optional<PrintedCard> card_;
};

}  // namespace

std::unique_ptr<PrintedCards> cardsOfFile(const std::filesystem::path& file) {
    return std::make_unique<FileCards>(file);
}

std::unique_ptr<PrintedCards> oneCard(PrintedCard card) { return std::make_unique<OneCard>(std::move(card)); }

}  // namespace quiddex
