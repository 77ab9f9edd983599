#pragma once
// The bytes sent to the printer: plain text lines, each ended by CR LF, in the card file's own
// encoding (one byte per character in a classic file, UTF-8 for a Unicode file), and a PCL page
// eject at the end. No driver, no page breaks of our own.
//
// Current card:  the card file's path, an empty line, the title and contents as shown,
//                separated by 30 hyphens, a line holding one blank, the page eject.
// All cards:     optionally the card file's path and an empty line, then per record the
//                stored 64-character title, 30 hyphens, the decoded 600-character contents,
//                a blank line, the card end, a blank line; then the page eject.

#include "cardstore/CardRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quiddex {

inline constexpr std::string_view kPrintSeparator = "------------------------------";
inline constexpr std::string_view kPrintBlankLine = " ";
inline constexpr std::string_view kPrintCardEnd = "***************************** ";
inline constexpr std::string_view kPrintPageEject = "\x1b&l0H";  // PCL: eject the page

// Current card, first part: the card file's path and an empty line.
std::string cardPrintHeading(std::string_view cardFile);
// Current card, the rest: title, separator, contents (its CR LF breaks sent as they are), a
// blank line and the page eject.
std::string cardPrintBody(std::string_view title, std::string_view contents);

// All cards: the optional file-name lines on the first page.
std::string fileNamePrintHeading(std::string_view cardFile);
// All cards: the six lines of one record.
std::string cardRecordPrintText(RecordView record);
// The last line of every print.
std::string pageEjectLine();

// Writes the whole all-cards print of a card file, record by record, to `send`. `fileName`,
// when given, is printed on the first page. Reader is a RecordReader or an AnyLayoutReader.
template <typename Reader>
void writeAllCardsPrint(Reader& records, const std::optional<std::string>& fileName,
                        const std::function<void(std::string_view)>& send) {
    if (fileName) send(fileNamePrintHeading(*fileName));
    std::string block;
    for (auto cards = records.next(); !cards.empty(); cards = records.next()) {
        block.clear();
        for (RecordView record : cards) block += cardRecordPrintText(record);
        send(block);
    }
    send(pageEjectLine());
}

}  // namespace quiddex
