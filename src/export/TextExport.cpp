#include "export/TextExport.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "cardstore/TextCodec.h"

#include <string_view>
#include <system_error>

namespace quiddex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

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

void writeTextExport(const std::filesystem::path& cardFile, const std::filesystem::path& out) {
    try {
        // The card file is opened first, so that a missing one fails before anything is created
        // beside out.
        RecordReader reader(cardFile);
        AtomicFile text(out);
        for (auto block = reader.next(); !block.empty(); block = reader.next()) {
            for (const CardRecord& record : block) text.write(exportRecordText(record));
        }
        text.commit();
    } catch (const CardFileError&) {
        throw;
    } catch (const std::system_error& e) {
        // Filesystem failures inside the reader reach the caller as the one error type it handles.
        throw CardFileError("Cannot export " + cardFile.string() + " to " + out.string() + ": " +
                            e.code().message());
    }
}

}  // namespace quiddex
