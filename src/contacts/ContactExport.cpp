/*
 * Turns each record from a card-file reader into a vCard or a CSV row, and hands the bytes out a
 * block of cards at a time. sendBlocks is the shared path: it sends the CSV opening first, then,
 * for each block, joins the block's contacts into one string, sends it and asks the progress
 * callback whether to go on. writeContactExport routes those bytes into an AtomicFile and commits
 * it only after the last block. sendContactExport passes them to the caller's sink with no
 * progress check.
 */
#include "contacts/ContactExport.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "contacts/CsvContacts.h"
#include "contacts/VCardWriter.h"
#include "export/TextExport.h"

#include <string>
#include <system_error>

namespace quiddex {
namespace {

std::string contactOf(RecordView record, ContactFormat format) {
    const std::string title = titleText(record);
    const std::string text = contentsText(record);
    return format == ContactFormat::VCard ? vCardOf(title, text) : csvRowOf(title, text);
}

std::string opening(const ContactExportOptions& options) {
    // A vCard export has no opening. A CSV export opens with the header line, preceded by the
    // UTF-8 byte-order mark only when the options ask for it.
    if (options.format != ContactFormat::Csv) return {};
    return std::string(options.byteOrderMark ? kUtf8ByteOrderMark : std::string_view()) + csvHeaderLine();
}

// Sends the whole export a block of cards at a time; false from `more` stops it.
int sendBlocks(AnyLayoutReader& records, const ContactExportOptions& options,
               const std::function<void(std::string_view)>& send, const ExportProgress& more) {
    send(opening(options));
    std::string text;
    int done = 0;
    // An empty block from the reader ends the export.
    for (auto block = records.next(); !block.empty(); block = records.next()) {
        // The string is reused for each block, so it keeps its capacity and blocks of similar size
        // need no new memory.
        text.clear();
        for (RecordView record : block) text += contactOf(record, options.format);
        send(text);
        done += static_cast<int>(block.size());
        // Progress is checked once per block, after that block has been sent. A stop therefore
        // falls between blocks, and throwing here skips the commit in writeContactExport.
        if (more && !more(done, records.count())) throw InsertCancelled();
    }
    return done;
}

}  // namespace

int writeContactExport(AnyLayoutReader& records, const std::filesystem::path& cardFile,
                       const std::filesystem::path& out, const ContactExportOptions& options,
                       const ExportProgress& progress) {
    // This check runs before AtomicFile is created for `out`.
    refuseExportOverCardFile(cardFile, out);
    try {
        AtomicFile file(out);
        const int done = sendBlocks(records, options, [&](std::string_view bytes) { file.write(bytes); }, progress);
        // Reached only when every block was written. A cancel or any other exception leaves the
        // file uncommitted.
        file.commit();
        return done;
    } catch (const std::system_error& e) {
        throw CardFileError("Cannot export " + cardFile.string() + " to " + out.string() + ": " + e.code().message());
    }
}

int sendContactExport(AnyLayoutReader& records, const std::function<void(std::string_view)>& send,
                      const ContactExportOptions& options) {
    // With no progress callback, this export cannot be cancelled.
    return sendBlocks(records, options, send, {});
}

}  // namespace quiddex
