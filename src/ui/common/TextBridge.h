#pragma once
// Where window text meets file bytes: titles and contents are Windows-1252 bytes in the card
// file and QString in the windows. Contents show line breaks as the text boxes do (LF) and
// store them as CR LF.

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace quiddex {

QString fromFileBytes(std::string_view bytes);
std::string toFileBytes(const QString& text);

// The decoded contents field, CR LF shown as line breaks of the contents box.
QString contentsForDisplay(std::string_view encodedField);
// The contents box's text as the encoded bytes stored in the file (not yet cut to the field).
std::string contentsForFile(const QString& text);
// How much of the contents field a text of the contents box takes: a line break is stored as
// two characters, a character beyond the code page as one.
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
