#include "export/TextExport.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "cardstore/TextCodec.h"
#include "platform/FileIdentity.h"

#include <string_view>
#include <system_error>

namespace quiddex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

template <typename Reader>
void writeRecordsAsText(Reader& records, const std::filesystem::path& out) {
    AtomicFile text(out);
    for (auto block = records.next(); !block.empty(); block = records.next()) {
        for (const CardRecord& record : block) text.write(exportRecordText(record));
    }
    text.commit();
}

// Filesystem failures inside the readers reach the caller as the one error type it handles.
template <typename Write>
void reportingFailuresAsCardFileErrors(const std::filesystem::path& cardFile,
                                       const std::filesystem::path& out, const Write& write) {
    try {
        write();
    } catch (const CardFileError&) {
        throw;
    } catch (const std::system_error& e) {
        throw CardFileError("Cannot export " + cardFile.string() + " to " + out.string() + ": " +
                            e.code().message());
    }
}

}  // namespace

std::string exportRecordText(const CardRecord& record) {
    std::string text;
    text.reserve(kTitleWidth + kContentsWidth + 3 * kLineEnd.size());
    text += record.title();
    text += kLineEnd;
    text += DecodeText(record.contents());
    text += kLineEnd;
    text += kLineEnd;
    return text;
}

void refuseExportOverCardFile(const std::filesystem::path& cardFile, const std::filesystem::path& out) {
    if (sameFile(out, cardFile)) throw CardFileError(out.string() + " is the card file itself", out);
    if (sameFile(out, legacyBackupPath(cardFile)))
        throw CardFileError(out.string() + " is the backup copy kept for " + cardFile.string(), out);
}

void writeTextExport(const std::filesystem::path& cardFile, const std::filesystem::path& out) {
    reportingFailuresAsCardFileErrors(cardFile, out, [&] {
        // The card file is opened first, so that a missing one fails before anything is created
        // beside out.
        RecordReader reader(cardFile);
        writeRecordsAsText(reader, out);
    });
}

void writeTextExport(AnyLayoutReader& records, const std::filesystem::path& cardFile,
                     const std::filesystem::path& out) {
    reportingFailuresAsCardFileErrors(cardFile, out, [&] { writeRecordsAsText(records, out); });
}

void sendTextExport(AnyLayoutReader& records, const std::function<void(std::string_view)>& send) {
    std::string text;
    for (auto block = records.next(); !block.empty(); block = records.next()) {
        text.clear();
        for (const CardRecord& record : block) text += exportRecordText(record);
        send(text);
    }
}

}  // namespace quiddex
