#pragma once
// Every card of a card file as contacts: one vCard 3.0 per card, or one CSV row per card under
// a header row; UTF-8 whatever the card file's layout. The file is written whole beside its
// name and takes it in one rename, so a failure leaves what was there before.

#include "cardstore/LegacyCardFile.h"
#include "contacts/ContactCard.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace quiddex {

struct ContactExportOptions {
    ContactFormat format = ContactFormat::VCard;
    bool byteOrderMark = false;  // CSV: for spreadsheets that take UTF-8 only after one
};

// Called now and then with the cards written and the total; false stops the export, which
// then throws InsertCancelled and leaves `out` as it was.
using ExportProgress = std::function<bool(int done, int total)>;

// Writes the cards of `records` (of the card file `cardFile`, named in messages) to `out`.
// Throws CardFileError on failure and when `out` is the card file or its backup copy.
// Returns the cards written.
int writeContactExport(AnyLayoutReader& records, const std::filesystem::path& cardFile,
                       const std::filesystem::path& out, const ContactExportOptions& options,
                       const ExportProgress& progress = {});

// The same handed to `send` a block of cards at a time (for standard output).
int sendContactExport(AnyLayoutReader& records, const std::function<void(std::string_view)>& send,
                      const ContactExportOptions& options);

}  // namespace quiddex
