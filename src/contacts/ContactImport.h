#pragma once
// Contacts into a card file. The contacts of a file are read first into a temporary file, as
// their UTF-8 titles and texts (so that a file which fails half-way, or holds more cards than
// fit, changes nothing, and the layout they need is known before any record is made); then
// they become records of the card file's layout as the rewrite takes them, and go into the card
// file in one rewrite, in title order,
// through the same lock and temporary file as every change of a card file. Memory stays small
// whatever the number of contacts: they wait on disk, and only their titles (the first 64
// characters, all a title field holds) are held, to be sorted.

#include "cardstore/CardFile.h"
#include "contacts/ContactCard.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quiddex {

namespace fs = std::filesystem;

// What an import did, for the line that ends it.
struct ContactImportSummary {
    int read = 0;        // contacts read from the file
    int imported = 0;    // cards written
    int duplicates = 0;  // left out: the same title and text were in the card file already
    int leftOut = 0;     // left out: more than the card file had room for
    int cut = 0;         // cards whose title or text was cut to fit
    std::vector<std::string> cutTitles;  // the titles of the first few of them, as stored
    bool unicodeFile = false;            // the cards went into a Unicode card file
};

// A reader of the contacts file in that format.
std::unique_ptr<ContactSource> openContacts(ContactFormat format, const fs::path& file);

// One line: "120 contacts imported; 3 were in the card file already and were left out; 2 were
// cut to fit a card: "Smith, Ann", "Jones, Bob"". Only what happened is named.
std::string contactSummaryLine(const ContactImportSummary& summary);

// How many more cards a card file can take: all kMaxCards for a missing or empty file.
int roomIn(const fs::path& cardFile);

// Called with the bytes of the contacts file read so far and in all; false stops the reading.
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The contacts of one file, read and waiting in a temporary file of the import folder, which
// goes when this does.
class StagedContacts {
public:
    // Reads every contact of `source`. Those past the kMaxCards a card file can hold are
    // counted but not kept. Throws ContactFileError for a file it cannot read (nothing is kept),
    // and InsertCancelled when progress says stop.
    StagedContacts(ContactSource& source, const fs::path& folder, const ReadProgress& progress = {});
    ~StagedContacts();
    StagedContacts(const StagedContacts&) = delete;
    StagedContacts& operator=(const StagedContacts&) = delete;

    // Contacts read, and those of them kept (at most kMaxCards).
    int count() const { return count_; }
    int kept() const { return kept_; }
    // The characters of the contacts that a classic card file cannot hold, each once (the first
    // few dozen): a classic card file would store them as '?'.
    const std::u32string& notClassic() const { return notClassic_; }

    // Inserts the first `limit` contacts kept into `target` (a card file, made when missing) with
    // insertRecords. An empty or missing file takes `layoutIfEmpty`; a classic file stores what
    // its code page cannot hold as '?' (the caller asks first, or converts the file). Throws
    // InsertCancelled when progress says stop, and CardFileError when the file cannot take them;
    // either way the card file is as it was. With `keepReplacedAs`, the card file as it was is kept
    // there too, for an undo of the import.
    ContactImportSummary insertInto(const fs::path& target, RecordLayout layoutIfEmpty, int limit,
                                    const StoppableProgress& progress = {},
                                    const fs::path& keepReplacedAs = {}) const;

private:
    fs::path staged_;  // each contact read: title and text lengths (4 bytes each), title, text
    int count_ = 0;
    int kept_ = 0;
    std::vector<std::uint64_t> offsets_;  // where each kept contact starts, and the end
    std::string titleHeads_;                   // each kept contact's titleHead, back to back
    std::vector<std::uint32_t> titleHeadEnds_;  // where each ends in titleHeads_
    std::vector<int> cutAt_;  // kept contacts (from 0) whose title or text was cut
    std::u32string notClassic_;
};

}  // namespace quiddex
