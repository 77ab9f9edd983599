#pragma once
// Reading a card file of either layout without changing it. A file of the older 332-byte
// layout carries no tag, so before anything reads it as cards it must look like cards: a whole
// number of records, each title code-page text with no control bytes. Its records are handed
// out converted in memory exactly as convertLegacyFile converts them on disk, so that a reader
// sees the same cards whether or not the file has been converted yet.

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace quiddex {

enum class CardFileLayout { Current, Legacy, Unicode };

struct CardFileCheck {
    CardFileLayout layout = CardFileLayout::Current;
    int count = 0;
    bool isLegacy() const { return layout == CardFileLayout::Legacy; }
    bool isUnicode() const { return layout == CardFileLayout::Unicode; }
    // The layout its records are handed out in: an older-layout file's as classic records.
    RecordLayout recordLayout() const { return isUnicode() ? RecordLayout::Unicode : RecordLayout::Classic; }
};

// True when a title field of the older layout holds text as the program stored it: code-page
// characters, no control bytes (so no NUL padding either).
bool looksLikeLegacyTitle(std::string_view title);

// Decides what an existing file holds, reading it but never writing it. A file whose record 1
// ends in the Unicode tag is a Unicode file. A file without the "ver103" tag is taken for the older layout only when its length is a whole number of 332-byte
// records and every record's title looks like a title; anything else is not a card file.
// Throws CardFileError, naming the file, when it is missing, a folder, not a regular file, not
// a card file, or holds more than kMaxCards cards.
CardFileCheck checkCardFile(const fs::path& file);

// The record convertLegacyFile writes for an older-layout record: title blank-padded to 64,
// contents (already encoded) blank-padded to 600, tagged "ver103".
CardRecord convertedRecord(const LegacyCardRecord& old);

// Reads a file of the older layout in order, a block at a time, as current records.
class LegacyRecordReader {
public:
    explicit LegacyRecordReader(const fs::path& file);
    ~LegacyRecordReader();
    LegacyRecordReader(const LegacyRecordReader&) = delete;
    LegacyRecordReader& operator=(const LegacyRecordReader&) = delete;

    int count() const { return count_; }
    // The next block of records (empty at the end).
    RecordBlock next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int count_ = 0;
};

// Reads a checked card file of any layout in order, a block at a time: a classic or Unicode
// file as it is, an older-layout file as classic records.
class AnyLayoutReader {
public:
    AnyLayoutReader(const fs::path& file, const CardFileCheck& check);

    int count() const { return current_ ? current_->count() : legacy_->count(); }
    RecordLayout layout() const { return current_ ? current_->layout() : RecordLayout::Classic; }
    RecordBlock next() { return current_ ? current_->next() : legacy_->next(); }

private:
    std::optional<RecordReader> current_;
    std::optional<LegacyRecordReader> legacy_;
};

// Record n (1-based) of a checked card file of any layout, as AnyLayoutReader hands it out.
// Throws CardFileError when n is outside 1..check.count.
StoredCard readAnyLayoutRecord(const fs::path& file, const CardFileCheck& check, int n);

}  // namespace quiddex
