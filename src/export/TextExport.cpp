/*
 * Turns each record of a card file into its exported text and delivers it either to a file or,
 * block by block, to a caller's function. ExportText decides once, from the record layout and the
 * asked encoding, whether each record's text is converted, and it counts the characters replaced
 * by '?'. The writers take blocks from a reader until an empty one comes. The file writer commits
 * its output only after the last block and turns filesystem errors into CardFileError.
 */
#include "export/TextExport.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/TextCodec.h"

#include <algorithm>
#include "platform/FileIdentity.h"

#include <string_view>
#include <system_error>

namespace quiddex {
namespace {

// Every line of the export ends in CR LF, including the empty line that closes each record.
constexpr std::string_view kLineEnd = "\r\n";

template <typename Reader>
long long writeRecordsAsText(Reader& records, const std::filesystem::path& out, ExportEncoding encoding) {
    AtomicFile text(out);
    ExportText exported(records.layout(), encoding);
    for (auto block = records.next(); !block.empty(); block = records.next()) {
        for (RecordView record : block) text.write(exported.record(record));
    }
    // Reached only when every block was written; a throw from the reader or from a write leaves
    // the file uncommitted.
    text.commit();
    return exported.replaced();
}

// Filesystem failures inside the readers reach the caller as the one error type it handles.
template <typename Write>
void reportingFailuresAsCardFileErrors(const std::filesystem::path& cardFile,
                                       const std::filesystem::path& out, const Write& write) {
    try {
        write();
    } catch (const CardFileError&) {
        // A CardFileError keeps its own message; only a std::system_error is rewrapped with both
        // paths.
        throw;
    } catch (const std::system_error& e) {
        throw CardFileError("Cannot export " + cardFile.string() + " to " + out.string() + ": " +
                            e.code().message());
    }
}

}  // namespace

std::string exportRecordText(RecordView record) {
    std::string text;
    text.reserve(kTitleWidth + kContentsWidth + 3 * kLineEnd.size());
    text += storedTitle(record);
    text += kLineEnd;
    text += storedContents(record);
    text += kLineEnd;
    text += kLineEnd;
    return text;
}

// OfFile sets neither flag, and so does asking for the layout's own encoding: a classic file asked
// for CodePage, or a Unicode file asked for Utf8, passes its text through unchanged.
ExportText::ExportText(RecordLayout from, ExportEncoding to)
    : toUtf8_(from == RecordLayout::Classic && to == ExportEncoding::Utf8),
      toCodePage_(from == RecordLayout::Unicode && to == ExportEncoding::CodePage) {}

std::string ExportText::record(RecordView record) {
    std::string text = exportRecordText(record);
    if (toUtf8_) return classicCodePage().toUtf8(text);
    if (!toCodePage_) return text;
    std::string bytes = classicCodePage().fromUtf8(text);
    // Only the '?' that the conversion added are counted: a text holding one '?' and one character
    // the code page lacks gives two '?' in the bytes, so 2 - 1 = 1 is added.
    replaced_ += std::count(bytes.begin(), bytes.end(), '?') - std::count(text.begin(), text.end(), '?');
    return bytes;
}

void refuseExportOverCardFile(const std::filesystem::path& cardFile, const std::filesystem::path& out) {
    if (sameFile(out, cardFile)) throw CardFileError(out.string() + " is the card file itself", out);
    if (sameFile(out, legacyBackupPath(cardFile)))
        throw CardFileError(out.string() + " is the backup copy kept for " + cardFile.string(), out);
}

long long writeTextExport(const std::filesystem::path& cardFile, const std::filesystem::path& out,
                          ExportEncoding encoding) {
    long long replaced = 0;
    reportingFailuresAsCardFileErrors(cardFile, out, [&] {
        // The card file is opened first, so that a missing one fails before anything is created
        // beside out.
        RecordReader reader(cardFile);
        replaced = writeRecordsAsText(reader, out, encoding);
    });
    return replaced;
}

long long writeTextExport(AnyLayoutReader& records, const std::filesystem::path& cardFile,
                          const std::filesystem::path& out, ExportEncoding encoding) {
    long long replaced = 0;
    reportingFailuresAsCardFileErrors(cardFile, out, [&] { replaced = writeRecordsAsText(records, out, encoding); });
    return replaced;
}

long long sendTextExport(AnyLayoutReader& records, const std::function<void(std::string_view)>& send,
                         ExportEncoding encoding) {
    ExportText exported(records.layout(), encoding);
    std::string text;
    for (auto block = records.next(); !block.empty(); block = records.next()) {
        // Cleared for each block, so every call to send gets just that block's records.
        text.clear();
        for (RecordView record : block) text += exported.record(record);
        send(text);
    }
    return exported.replaced();
}

}  // namespace quiddex
