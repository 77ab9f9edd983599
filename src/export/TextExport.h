#pragma once
// The text export of a card file: for each record in file order, the 64-character title as
// stored, CR LF, the decoded 600-character contents, CR LF, and an empty line (CR LF). A classic
// file exports in its code page and a Unicode file in UTF-8, unless another encoding is asked
// for; a character the classic code page cannot hold is written as '?', and counted.

#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quiddex {

enum class ExportEncoding { OfFile, Utf8, CodePage };

// The exported text of records of one layout in one encoding; counts what the encoding could
// not hold.
class ExportText {
public:
    explicit ExportText(RecordLayout from, ExportEncoding to = ExportEncoding::OfFile);
    std::string record(RecordView record);
    // Characters written as '?' so far.
    long long replaced() const { return replaced_; }

private:
    bool toUtf8_ = false;      // a classic file's text converted
    bool toCodePage_ = false;  // a Unicode file's text converted
    long long replaced_ = 0;
};

// The exported text of one record, in its file's own encoding.
std::string exportRecordText(RecordView record);

// Writes the export of cardFile to out, replacing out only once the whole text is written.
// Throws CardFileError on failure; out is then as it was. Returns the characters written as '?'.
long long writeTextExport(const std::filesystem::path& cardFile, const std::filesystem::path& out,
                          ExportEncoding encoding = ExportEncoding::OfFile);

// Throws CardFileError when out would land on the card file itself or on the ".bak" copy kept
// beside it when it was converted from the older layout: the export would destroy what it reads.
void refuseExportOverCardFile(const std::filesystem::path& cardFile, const std::filesystem::path& out);

// The same from a card file of either layout, already checked and opened; the card file is only
// read, never converted. cardFile names it in messages.
long long writeTextExport(AnyLayoutReader& records, const std::filesystem::path& cardFile,
                          const std::filesystem::path& out, ExportEncoding encoding = ExportEncoding::OfFile);

// The same text handed to `send` a block of records at a time (for standard output, which
// cannot be replaced whole: what was sent before a failure stays sent).
long long sendTextExport(AnyLayoutReader& records, const std::function<void(std::string_view)>& send,
                         ExportEncoding encoding = ExportEncoding::OfFile);

}  // namespace quiddex
