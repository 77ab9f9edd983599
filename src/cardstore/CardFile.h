#pragma once
// Reading and rewriting card files: plain sequences of fixed-length records (670 bytes in a
// classic file, 1340 in a Unicode file), numbered from 1, kept in title order. Nothing stays
// open between calls. Every rewrite goes to a temporary file beside the card file and replaces
// it in one rename, so a failure leaves the card file exactly as it was. Every change holds the
// card file's FileLock from its first read to its last write, so two writers never lose each
// other's change; a file the user may not write is refused before anything is read.

#include "cardstore/CardRecord.h"
#include "platform/FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

namespace fs = std::filesystem;

// Any failure to read, write or make sense of a card file. what() is a sentence for the user.
using CardFileError = FileError;

// Adding a card to a file that already holds kMaxCards cards.
class CardFileFullError : public CardFileError {
public:
    using CardFileError::CardFileError;
};

// A card asked for by number no longer holds the card it held when it was read: another
// program changed it, or inserted or removed cards meanwhile.
class CardFileChangedError : public CardFileError {
public:
    using CardFileError::CardFileError;
};

// length / recordSize, rounded to the nearest whole number with halves to even.
std::int64_t roundedRecordCount(std::uint64_t length, std::size_t recordSize);

// The layout of a card file: Unicode when record 1 carries the Unicode tag, else classic (an
// empty file, and a file of the older layout, which the program converts before it writes).
RecordLayout layoutOf(const File& file);
RecordLayout layoutOf(const fs::path& file);

// The number of cards of a file, from its length on disk and its layout's record size. Throws
// CardFileError when the file cannot be measured or holds more than kMaxCards records.
int CountCards(const fs::path& file);

// Opens a card file for record access the way the program always has: a missing file in an
// existing folder is created empty; an empty path, a missing folder or a folder fails.
void openCardFile(const fs::path& file);

// Record n (1-based), in the file's layout. A last record only partly present reads as the
// bytes present followed by blanks. Throws when n is outside 1..CountCards.
StoredCard readRecord(const fs::path& file, int n);

// Whether record n of an open card file still holds the title and text of `asRead`, the card
// as it was read from it (a last record only partly present reads as blanks past its end, as
// readRecord gives it). Every change of a card by number makes this check under the writer's
// lock before it acts, so that a card another program has changed, moved or removed since it
// was read is never overwritten or deleted.
// A file of another layout than the card's (converted meanwhile) never holds it.
bool holdsCardAsRead(const File& file, int n, RecordView asRead);

// Writes record n over itself (1 <= n <= CountCards), in place, and makes it durable. With
// `asRead` (the card as it was read), writes only when record n still holds it, and throws
// CardFileChangedError otherwise. A record of another layout than the file's is never written:
// CardFileChangedError (another program converted the file since the caller looked).
void writeRecord(const fs::path& file, int n, RecordView record,
                 const std::optional<StoredCard>& asRead = std::nullopt);

// Reads the records of a file in order, a block at a time, so that memory stays small
// whatever the file's size.
class RecordReader {
public:
    explicit RecordReader(const fs::path& file);
    // Starts at record `first` (1-based); past the last card, next() is empty at once.
    RecordReader(const fs::path& file, int first);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    int count() const { return count_; }
    RecordLayout layout() const { return layout_; }
    // The next block of records (empty at the end).
    RecordBlock next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int count_ = 0;
    RecordLayout layout_ = RecordLayout::Classic;
};

// Titles in file order, each its whole field with its blanks (64 bytes in a classic file, 256
// in a Unicode file), kept in one block so that tens of thousands of them cost one allocation.
class TitleList {
public:
    explicit TitleList(RecordLayout layout = RecordLayout::Classic)
        : layout_(layout), width_(shapeOf(layout).titleWidth) {}
    RecordLayout layout() const { return layout_; }
    std::size_t size() const { return bytes_.size() / width_; }
    bool empty() const { return bytes_.empty(); }
    std::string_view operator[](std::size_t i) const { return std::string_view(bytes_).substr(i * width_, width_); }
    void reserve(std::size_t count) { bytes_.reserve(count * width_); }
    // A record of the list's layout.
    void append(RecordView record);

    // The longest title without its trailing blanks (the first of equally long ones), found
    // while the titles were added; empty when there are none.
    std::string_view longestBareTitle() const { return longest_; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TitleList& list, std::size_t i) : list_(&list), i_(i) {}
        std::string_view operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }
        bool operator!=(const const_iterator& other) const { return i_ != other.i_; }

    private:
        const TitleList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    RecordLayout layout_;
    std::size_t width_;
    std::string bytes_;
    std::string longest_;
};

// Every Title field of a file in file order.
TitleList listTitles(const fs::path& file);

// Called now and then during a long pass with the records done so far and the total.
using Progress = std::function<void(int done, int total)>;

// Title order of a classic file: upper-cased in the classic code page, compared by the Unicode
// code of each character over the full 64-character field.
int compareTitles(std::string_view a, std::string_view b);
// Title order of a file of `layout`: the classic order above, or for a Unicode file the
// user's collation of the titles without their padding (unicode::TitleCollator).
int compareTitles(RecordLayout layout, std::string_view a, std::string_view b);

// Inserts a record at its place in title order and returns its record number: after every
// card whose title is less than or equal to its own, before the first greater one. A title
// greater than the last card's is appended as one record; anything else rewrites the file,
// tagging the records before the new one and copying those after it as they are (but a classic
// record carrying the Unicode tag gets the classic tag, so the file never reads as Unicode).
// An empty file takes a record of either layout; otherwise a record of another layout than the
// file's is refused with CardFileChangedError. Throws CardFileFullError when the file already
// holds kMaxCards cards.
int insertRecord(const fs::path& file, RecordView record, const Progress& progress = {});

// The caller's progress asked a long pass to stop: the file is as it was.
class InsertCancelled : public std::runtime_error {
public:
    InsertCancelled() : std::runtime_error("Cancelled; the card file was left as it was") {}
};

// Called now and then with the records done so far and the total; false stops the pass.
using StoppableProgress = std::function<bool(int done, int total)>;

struct InsertedRecords {
    int inserted = 0;
    int duplicates = 0;  // left out: a card with the same title and text was in the file already
};

// New records for insertRecords, numbered from 0, in any order.
class NewRecords {
public:
    virtual ~NewRecords() = default;
    virtual RecordLayout layout() const = 0;
    virtual int count() const = 0;
    // Hands each record's title field (as a record of layout() holds it) to `take`, in order.
    virtual void titles(const std::function<void(int i, std::string_view title)>& take) = 0;
    // Records first .. first + n - 1, back to back, into `out`.
    virtual void read(int first, int n, std::string& out) = 0;
};

// Inserts `records` into a card file in one rewrite, each where insertRecord would put it: after every
// card whose title is less than or equal to its own, the new ones among themselves in the order
// given. A record whose title and text equal those of a card the file held before is left out.
// A missing file is made, an empty one takes `layout`; a file of the other layout is refused
// (CardFileChangedError), as is one of the older layout, which must be converted first, and a
// total over kMaxCards (CardFileFullError). Under the writer's lock and through one temporary
// file: a failure, or progress returning false (InsertCancelled), leaves the file as it was.
// Memory holds the new records' titles, never their texts or the file's cards.
// With `keepReplacedAs`, the file as it was is also kept there (a second name, or a copy), under
// the same lock: what an undo of the insert puts back.
InsertedRecords insertRecords(const fs::path& file, NewRecords& records, const StoppableProgress& progress = {},
                              const fs::path& keepReplacedAs = {});
// The same for the first `count` records of a file of records of `layout` back to back.
InsertedRecords insertRecords(const fs::path& file, const fs::path& records, RecordLayout layout, int count,
                              const StoppableProgress& progress = {});

// Rewrites the file without record n; every record kept carries its layout's tag. An n outside
// 1..count removes nothing but still rewrites. With `asRead`, removes only when record n still
// holds that card, and throws CardFileChangedError otherwise.
void removeRecord(const fs::path& file, int n, const Progress& progress = {},
                  const std::optional<StoredCard>& asRead = std::nullopt);

// Puts the cards of another card file (a backup) in the card file's place, byte for byte, in
// one rewrite under the card file's lock; the version replaced is kept as a backup in turn.
// Throws CardFileError when `from` is no card file of the current layouts.
void restoreCardFile(const fs::path& file, const fs::path& from);

// A file's contents in brief: its length and a hash of its bytes. Equal digests say a file is
// still as a change left it.
struct ContentsDigest {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const ContentsDigest&, const ContentsDigest&) = default;
};
ContentsDigest digestOf(const fs::path& file);

// Puts another version (`from`) in the card file's place as restoreCardFile does, but only while
// the file is still the version whose digest is `expected`: otherwise CardFileChangedError and
// nothing written. The version replaced is kept at `keepReplacedAs` too (a second name, or a
// copy): how a whole-file change is undone and done again.
void swapCardFileVersion(const fs::path& file, const fs::path& from, const ContentsDigest& expected,
                         const fs::path& keepReplacedAs);

// Copies the cards of a card file (a backup) byte for byte to a file that does not exist yet:
// whole under a temporary name beside it, then given the name, never over a file of that name,
// not even one made meanwhile (CardFileError with EEXIST, the file left as it is). Throws
// CardFileError when `from` is no card file of the current layouts.
void restoreCardFileAs(const fs::path& from, const fs::path& newFile);

// True when the file is not empty and record 1 carries neither the "ver103" tag nor the
// Unicode tag: a file of the older 332-byte layout.
bool isLegacyFile(const fs::path& file);

// Where a file of the older layout is copied before conversion: the file name's extension
// replaced by ".bak", or ".bak" added when it has none or is ".bak" already, so the copy is
// always beside the file and never the file itself.
fs::path legacyBackupPath(const fs::path& file);

// Converts a file of the older layout: copies it byte for byte to legacyBackupPath (replacing
// a file of that name), calls afterBackup with that path, then replaces the file with the same
// cards in the current layout. Returns the backup path.
fs::path convertLegacyFile(const fs::path& file,
                           const std::function<void(const fs::path& backup)>& afterBackup = {});

// Converts a classic (or older-layout) file to a Unicode card file in one rewrite: the same
// cards in the Unicode layout, their text taken from the classic code page and their order the
// Unicode title order (ties keep their order). Just before the new file takes the name, the
// file as it was is kept as legacyBackupPath (keepFileAs: a second name for it, or a copy);
// afterBackup is then called with that path once the conversion is done. Returns the backup
// path; a file that is Unicode already or has no cards is left alone and gives an empty path.
// A file that holds no cards of either layout is refused (CardFileError), as convertLegacyFile
// refuses it; a failed conversion leaves the file as it was and no backup of it.
fs::path convertToUnicode(const fs::path& file,
                          const std::function<void(const fs::path& backup)>& afterBackup = {},
                          const Progress& progress = {});

// The number of the first record holding the card's title and text; 0 when none does (or the
// file is of another layout).
int findCard(const fs::path& file, RecordView card);

// The text without its last '.' and everything after it; empty when there is no '.'.
std::string StripFileExt(std::string_view Textstring);

}  // namespace quiddex
