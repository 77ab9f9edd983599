#pragma once
// Writes imported cards as card records. The window fills its temporary file in two passes
// (titles first, then texts), each reading and writing the file a block at a time; the
// command line writes each card whole in one pass. Either way memory stays small whatever the
// number of cards.

#include "cardstore/CardRecord.h"
#include "cardstore/CodePage.h"
#include "import/CardfileReader.h"
#include "platform/FileAccess.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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

// The layout of the card file an import makes: classic when the Cardfile file was written in
// the classic code page and new files are not to be Unicode; otherwise Unicode, so that a file
// from another code page keeps its letters.
RecordLayout importLayout(const CodePage& source, bool newFilesUnicode);

// How an import stores the text of a Cardfile file: read in the file's code page, written into
// a card file of the target layout. A classic target in the classic code page takes the bytes
// as they are; any other goes through UTF-8 and cardFor, as every card written does.
class ImportText {
public:
    ImportText(const CodePage& source, RecordLayout target);

    const CodePage& source() const { return *source_; }
    RecordLayout target() const { return target_; }

    // The record of a card with that title and text (bytes of the Cardfile file).
    StoredCard card(std::string_view title, std::string_view text) const;

private:
    const CodePage* source_;
    RecordLayout target_;
    bool bytesPass_;
};

// A card's text (classic code-page bytes) as a classic contents field holds it: encoded, cut to
// 600 characters or padded with blanks to 600.
std::string importedContents(std::string_view text);

// Whether a text of a Cardfile file is longer than a card's 600 characters, so that storing it
// cuts it. One byte of the file is one character in any of its code pages, so this counts the
// characters of a Unicode card as well.
bool cutWhenStored(std::string_view text);

// What an import wrote and what it left out, for the line that ends it.
struct ImportSummary {
    int cards = 0;        // cards written
    int cardsInFile = 0;  // cards the file holds; 0 when not known
    int pictures = 0;     // pictures left out
    int objects = 0;      // embedded objects left out
    int cutTexts = 0;     // texts cut to the contents field's 600 characters
    int withoutText = 0;  // cards given no text (the manual import)
    bool unicodeFile = false;  // the cards went into a Unicode card file

    // One card written, with what the reader skipped and its whole text.
    void add(CardExtra extra, std::string_view text);
};

// One line: "44 of 300 cards imported; 3 pictures and 1 embedded object were left out; 2 texts
// were cut to 600 characters", and "; the cards were written as a Unicode card file" when they
// were. Only what happened is named: a whole import of plain cards into a classic file reads
// "300 cards imported".
std::string summaryLine(const ImportSummary& summary);

// The titles pass: record i gets title i (cut or padded to the layout's title field), empty
// contents (blanks, as a card typed with no text has) and the layout's tag. Records are appended
// through a buffer; the file is created or emptied.
class ImportTitleWriter {
public:
    ImportTitleWriter(const fs::path& file, const ImportText& text);
    // A title as the Cardfile file holds it.
    void add(std::string_view title);
    // Writes what is buffered and closes the file; nothing is lost if this is not called
    // only when an exception is already on its way.
    void finish();

private:
    void flush();
    ImportText text_;
    File out_;
    std::string buffer_;
};

// The texts pass: the contents of records 1, 2, 3 ... in turn. A record past the end of the
// file starts as zero bytes, so a text beyond the titles makes a record with no title or tag;
// a record the pass does not reach keeps the empty contents of the titles pass.
class ImportContentsWriter {
public:
    ImportContentsWriter(const fs::path& file, const ImportText& text);
    // Stores a text as the Cardfile file holds it into the next record; returns its number.
    int add(std::string_view text);
    // Writes the block in hand back and closes the file.
    void finish();
    int written() const { return written_; }

private:
    void writeBack();
    ImportText text_;
    const RecordShape& shape_;
    File file_;
    std::string block_;  // records of the layout, back to back
    int blockFirst_ = 1;    // record number of the block's first record
    std::size_t filled_ = 0;  // records of the block given contents, to write back
    int written_ = 0;
};

// Called now and then with the cards done so far.
using ImportProgress = std::function<void(int done)>;

// Writes cards 1..count of a Cardfile file as a new card file `target` (through AtomicFile, so
// nothing is left on failure) as `text` says, and returns what it wrote and left out. Throws
// CardfileFormatError when a card cannot be read.
ImportSummary importCardfile(CardfileReader& reader, int count, const fs::path& target, const ImportText& text,
                             const ImportProgress& progress = {});

}  // namespace quiddex
