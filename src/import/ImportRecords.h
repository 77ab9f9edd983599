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

// The folder of the import's temporary card files: the user's data folder ($XDG_DATA_HOME/Quiddex,
// or ~/.local/share/Quiddex), which importFolder() creates when missing.
fs::path importFolderPath();
fs::path importFolder();

// A name for one import's temporary card file in `folder`, used by no other import: "quiddex.tmp.",
// this process's id, ".", a number counted up in this process. The file itself is not made.
// What killed runs left in the folder is removed first (removeKilledImportFiles).
fs::path newImportTempFile(const fs::path& folder);

// Removes the temporary files of imports whose program was killed: regular files named as an
// import names them, carrying the id of a process that no longer exists. A running program's
// import files, this process's own, and anything else in the folder are left alone.
void removeKilledImportFiles(const fs::path& folder);

// A card's text as its contents field holds it: encoded, cut to 600 characters or padded with
// blanks to 600.
std::string importedContents(std::string_view text);

// Whether a text is longer than a card's contents field, so that storing it cuts it.
bool cutWhenStored(std::string_view text);

// What an import wrote and what it left out, for the line that ends it.
struct ImportSummary {
    int cards = 0;        // cards written
    int cardsInFile = 0;  // cards the file holds; 0 when not known
    int pictures = 0;     // pictures left out
    int objects = 0;      // embedded objects left out
    int cutTexts = 0;     // texts cut to the contents field's 600 characters
    int withoutText = 0;  // cards given no text (the manual import)

    // One card written, with what the reader skipped and its whole text.
    void add(CardExtra extra, std::string_view text);
};

// One line: "44 of 300 cards imported; 3 pictures and 1 embedded object were left out; 2 texts
// were cut to 600 characters". Only what happened is named: a whole import of plain cards reads
// "300 cards imported".
std::string summaryLine(const ImportSummary& summary);

// The titles pass: record i gets title i (cut or padded to 64), empty contents (blanks, as a card
// typed with no text has) and the current tag. Records are appended through a buffer; the file is
// created or emptied.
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
// file starts as zero bytes, so a text beyond the titles makes a record with no title or tag;
// a record the pass does not reach keeps the empty contents of the titles pass.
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
// nothing is left on failure) and returns what it wrote and left out. Throws
// CardfileFormatError when a card cannot be read.
ImportSummary importCardfile(CardfileReader& reader, int count, const fs::path& target,
                             const ImportProgress& progress = {});

}  // namespace quiddex
