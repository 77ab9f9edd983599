#pragma once
// Why Unicode records hold UTF-8. A field of n characters needs 4n bytes in the worst case in
// UTF-8, UTF-16 (a pair of 16-bit units past U+FFFF) and UTF-32 alike, so the record is the same
// size whichever a record holds; what differs is the work of reading a field. This measures,
// in memory (no file I/O), for titles in each encoding: the padding trimmed and the text
// checked and made UTF-8 (what export, print, the command line and the search need), or made
// UTF-16 (what a window's QString holds); and for texts in each encoding a full case fold and a
// search, as a contents search without Match Case does. Qt-free: ICU converts and folds, as it
// does in the program.

#include "MixedScriptCards.h"

#include <string>
#include <vector>

namespace quiddex::bench {

struct EncodingCost {
    std::string encoding;
    double usedBytes;     // the titles' bytes without their padding, all cards
    double toUtf8;        // median seconds for all titles
    double toUtf16;       // median seconds for all titles
    double foldedSearch;  // median seconds for all texts
};

// UTF-8, UTF-16 and UTF-32, in that order.
std::vector<EncodingCost> measureEncodings(const std::vector<TypedCard>& cards);

}  // namespace quiddex::bench
