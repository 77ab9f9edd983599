#pragma once
// Where window text meets file bytes: titles and contents are bytes of the classic code page
// or UTF-8 in the card file, and QString in the windows. Contents show line breaks as the text
// boxes do (LF) and store them as CR LF.

#include "cardstore/CardRecord.h"

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace quiddex {

// The text of field bytes of a file of `layout` (the classic code page's bytes, or UTF-16LE).
QString fromFileBytes(std::string_view bytes, RecordLayout layout = RecordLayout::Classic);
// Text as field bytes of a file of `layout`; '?' for what the classic code page cannot hold.
std::string toFileBytes(const QString& text, RecordLayout layout = RecordLayout::Classic);

// The decoded contents field, CR LF shown as line breaks of the contents box.
QString contentsForDisplay(std::string_view encodedField, RecordLayout layout = RecordLayout::Classic);

// The card the boxes hold, ready for a file of `layout` (see cardFor).
StoredCard cardFromBoxes(const QString& title, const QString& contents, RecordLayout layout);
// The characters of the boxes a file of `layout` cannot hold, each once.
std::u32string charactersLostIn(const QString& title, const QString& contents, RecordLayout layout);
// How much of the contents field a text of the contents box takes: a line break is stored as
// two characters, and so is a character beyond U+FFFF (two units of a Unicode field).
qsizetype contentsFieldLength(QStringView text);
// How many leading characters of text fit into room characters of the contents field (a
// surrogate pair is never split).
qsizetype contentsFittingPrefix(QStringView text, qsizetype room);

std::filesystem::path toPath(const QString& path);

// A number as the status texts write it: one blank in front when not negative.
QString signedNumber(long long n);

// Text without its trailing blanks.
QString trimTrailingBlanks(const QString& text);
// Text without its leading and trailing blanks (spaces only, as names are compared).
QString trimBlanks(const QString& text);

}  // namespace quiddex
