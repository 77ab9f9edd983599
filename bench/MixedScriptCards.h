#pragma once
// An address book kept in many scripts, for the Unicode benchmarks: every card's title and text
// in one of Latin (accented), Greek, Cyrillic, CJK, emoji or Arabic, with a Latin mail line and a
// phone number. Made from the card number alone, so every run measures the same cards.

#include "cardstore/CardRecord.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quiddex::bench {

// A card as typed: UTF-8, line breaks CR LF.
struct TypedCard {
    std::string title;
    std::string contents;
};

// Card n (1-based). Titles end in the five-digit card number, so no two are alike.
TypedCard mixedScriptCard(int n);
// Cards 1..count.
std::vector<TypedCard> mixedScriptCards(int count);

// Writes the cards as a card file of `layout`, each made the program's one way (cardFor, so a
// classic file holds '?' for every character its code page cannot hold), in that layout's title
// order as insertRecord keeps it. Returns the stored titles in file order.
std::vector<std::string> writeCardsInTitleOrder(const std::filesystem::path& file, RecordLayout layout,
                                                const std::vector<TypedCard>& cards);

}  // namespace quiddex::bench
