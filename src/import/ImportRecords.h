#pragma once
// Writes imported cards as card records. The window fills its temporary file in two passes
// (titles first, then texts), each reading and writing the file a block at a time; the
// command line writes each card whole in one pass. Either way memory stays small whatever the
// number of cards.

#include "cardstore/CardRecord.h"
#include "import/CardfileReader.h"
#include "platform/FileAccess.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

namespace fs = std::filesystem;

// The import's temporary card file "quiddex.tmp" in the user's data folder
// ($XDG_DATA_HOME/Quiddex, or ~/.local/share/Quiddex), which is created when missing.
fs::path importTempFile();

// A card's text as its contents field holds it: encoded, cut to 600 characters or padded with
// blanks to 600.
std::string importedContents(std::string_view text);

// The titles pass: record i gets title i (cut or padded to 64), contents of 600 zero bytes and
// the current tag. Records are appended through a buffer; the file is created or emptied.
class ImportTitleWriter {
public:
    explicit ImportTitleWriter(const fs::path& file);
    void add(std::string_view title);
    // Writes what is buffered and closes the file; nothing is lost if this is not called
    // only when an exception is already on its way.
    void finish();

private:
    void flush();
    File out_;
    std::string buffer_;
};

// The texts pass: the contents of records 1, 2, 3 ... in turn. A record past the end of the
// file starts as zero bytes, so a text beyond the titles makes a record with no title or tag.
class ImportContentsWriter {
public:
    explicit ImportContentsWriter(const fs::path& file);
    // Stores an already-fitted 600-byte contents field into the next record; returns its number.
    int add(std::string_view contentsField);
    // Writes the block in hand back and closes the file.
    void finish();
    int written() const { return written_; }

private:
    void writeBack();
    File file_;
    std::vector<CardRecord> block_;
    int blockFirst_ = 1;    // record number of block_[0]
    std::size_t filled_ = 0;  // records of the block given contents, to write back
    int written_ = 0;
};

// Called now and then with the cards done so far.
using ImportProgress = std::function<void(int done)>;

// Writes cards 1..count of a Cardfile file as a new card file `target` (through AtomicFile, so
// nothing is left on failure). Throws CardfileFormatError when a card cannot be read.
void importCardfile(CardfileReader& reader, int count, const fs::path& target,
                    const ImportProgress& progress = {});

}  // namespace quiddex
