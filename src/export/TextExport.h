#pragma once
// The text export of a card file: for each record in file order, the 64-character title as
// stored, CR LF, the decoded 600-character contents, CR LF, and an empty line (CR LF).

#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quiddex {

// The exported text of one record.
std::string exportRecordText(const CardRecord& record);

// Writes the export of cardFile to out, replacing out only once the whole text is written.
// Throws CardFileError on failure; out is then as it was.
void writeTextExport(const std::filesystem::path& cardFile, const std::filesystem::path& out);

// Throws CardFileError when out would land on the card file itself or on the ".bak" copy kept
// beside it when it was converted from the older layout: the export would destroy what it reads.
void refuseExportOverCardFile(const std::filesystem::path& cardFile, const std::filesystem::path& out);

// The same from a card file of either layout, already checked and opened; the card file is only
// read, never converted. cardFile names it in messages.
void writeTextExport(AnyLayoutReader& records, const std::filesystem::path& cardFile,
                     const std::filesystem::path& out);

// The same text handed to `send` a block of records at a time (for standard output, which
// cannot be replaced whole: what was sent before a failure stays sent).
void sendTextExport(AnyLayoutReader& records, const std::function<void(std::string_view)>& send);

}  // namespace quiddex
