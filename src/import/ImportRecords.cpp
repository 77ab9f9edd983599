#include "import/ImportRecords.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace quiddex {
namespace {

constexpr std::size_t kBlockRecords = 512;

CardRecord titleOnlyRecord(std::string_view title) {
    CardRecord r;
    const std::size_t n = std::min(title.size(), kTitleWidth);
    std::memcpy(r.Title, title.data(), n);
    std::memset(r.Title + n, ' ', kTitleWidth - n);
    std::memset(r.Contents, 0, kContentsWidth);
    r.setCurrentTag();
    return r;
}

}  // namespace

fs::path importTempFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path folder;
    if (data && *data == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        folder = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    folder /= "Quiddex";
    makeFolders(folder, 0700);
    return folder / "quiddex.tmp";
}

std::string importedContents(std::string_view text) { return fitField(EncodeText(text), kContentsWidth); }

ImportTitleWriter::ImportTitleWriter(const fs::path& file)
    : out_(File::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    buffer_.reserve(kBlockRecords * kRecordSize);
}

void ImportTitleWriter::add(std::string_view title) {
    CardRecord r = titleOnlyRecord(title);
    buffer_.append(reinterpret_cast<const char*>(&r), sizeof r);
    if (buffer_.size() >= kBlockRecords * kRecordSize) flush();
}

void ImportTitleWriter::flush() {
    out_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void ImportTitleWriter::finish() {
    flush();
    out_.close();
}

ImportContentsWriter::ImportContentsWriter(const fs::path& file) : file_(File::open(file, O_RDWR | O_CREAT, 0644)) {
    block_.reserve(kBlockRecords);
}

int ImportContentsWriter::add(std::string_view contentsField) {
    const int number = written_ + 1;
    if (number >= blockFirst_ + static_cast<int>(kBlockRecords) || block_.empty()) {
        writeBack();
        blockFirst_ = number;
        block_.assign(kBlockRecords, CardRecord{});
        std::memset(block_.data(), 0, block_.size() * sizeof(CardRecord));
        file_.readAt(block_.data(), block_.size() * sizeof(CardRecord),
                     static_cast<std::uint64_t>(blockFirst_ - 1) * kRecordSize);
        filled_ = 0;
    }
    CardRecord& r = block_[static_cast<std::size_t>(number - blockFirst_)];
    std::memcpy(r.Contents, contentsField.data(), std::min(contentsField.size(), kContentsWidth));
    filled_ = static_cast<std::size_t>(number - blockFirst_) + 1;
    written_ = number;
    return number;
}

void ImportContentsWriter::writeBack() {
    if (filled_ == 0) return;
    file_.writeAt(block_.data(), filled_ * sizeof(CardRecord),
                  static_cast<std::uint64_t>(blockFirst_ - 1) * kRecordSize);
    filled_ = 0;
}

void ImportContentsWriter::finish() {
    writeBack();
    block_.clear();
    file_.close();
}

void importCardfile(CardfileReader& reader, int count, const fs::path& target, const ImportProgress& progress) {
    AtomicFile out(target, 0644);
    for (int i = 1; i <= count; ++i) {
        CardRecord r = titleOnlyRecord(reader.title(i));
        std::memcpy(r.Contents, importedContents(reader.text(i)).data(), kContentsWidth);
        out.write(&r, sizeof r);
        if (progress && i % kBlockRecords == 0) progress(i);
    }
    out.commit();
    if (progress) progress(count);
}

}  // namespace quiddex
