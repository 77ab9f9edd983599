#pragma once
// The cards a print takes, one after another: the cards of a card file in its (title) order,
// read as they are painted so that memory stays flat in their number, or one card as shown.

#include <QString>

#include <filesystem>
#include <memory>

namespace quiddex {

struct PrintedCard {
    QString title;  // without its padding
    QString text;   // lines broken by "\n"
};

class PrintedCards {
public:
    virtual ~PrintedCards() = default;
    virtual int count() const = 0;
    // The next card into `card`; false after the last.
    virtual bool next(PrintedCard& card) = 0;
};

// Every card of a card file of either layout, read a block at a time from its own handle.
// Throws CardFileError (or FileError) when the file cannot be read.
std::unique_ptr<PrintedCards> cardsOfFile(const std::filesystem::path& file);
// One card, as the window's boxes show it.
std::unique_ptr<PrintedCards> oneCard(PrintedCard card);

}  // namespace quiddex
