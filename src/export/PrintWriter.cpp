/*
 * Builds the printer text for the current card or for each record of a card file, with every line
 * ended by CR LF through appendLine.
 */
#include "export/PrintWriter.h"

#include "cardstore/CardText.h"

#include "cardstore/TextCodec.h"

namespace quiddex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void appendLine(std::string& text, std::string_view line) {
    text += line;
    text += kLineEnd;
}

}  // namespace

std::string cardPrintHeading(std::string_view cardFile) {
    std::string text;
    appendLine(text, cardFile);
    appendLine(text, "");
    return text;
}

std::string cardPrintBody(std::string_view title, std::string_view contents) {
    std::string text;
    appendLine(text, title);
    // Contents go out as they are, so their own CR LF breaks print as separate lines.
    appendLine(text, kPrintSeparator);
    appendLine(text, contents);
    appendLine(text, kPrintBlankLine);
    appendLine(text, kPrintPageEject);
    return text;
}

// The all-cards print opens with the same path-and-empty-line heading as the current-card print.
std::string fileNamePrintHeading(std::string_view cardFile) { return cardPrintHeading(cardFile); }

std::string cardRecordPrintText(RecordView record) {
    std::string text;
    // The 64 leaves room for the separator, the card end and the two blank lines, added to the
    // title and contents widths.
    text.reserve(kTitleWidth + kContentsWidth + 64 + 6 * kLineEnd.size());
    appendLine(text, storedTitle(record));
    appendLine(text, kPrintSeparator);
    appendLine(text, storedContents(record));
    appendLine(text, kPrintBlankLine);
    // Records end with the card end rather than a page eject, because writeAllCardsPrint sends the
    // single eject only after the last record.
    appendLine(text, kPrintCardEnd);
    appendLine(text, kPrintBlankLine);
    return text;
}

std::string pageEjectLine() {
    std::string text;
    appendLine(text, kPrintPageEject);
    return text;
}

}  // namespace quiddex
