#pragma once
// Contacts as CSV (RFC 4180: fields separated by commas, quoted when they hold a comma, a quote
// or a line break, quotes doubled; rows ended by CR LF or LF), in UTF-8.
//
// Reading: the header row names the columns, and mapColumns decides what each holds, from the
// names address books export under (online address books, mail programs) and from Quiddex's
// own export. The window shows that mapping before an import and may change it. Every following
// row becomes a card through ContactBuilder; a file with Quiddex's own Title and Text columns
// gives its cards' titles and texts back byte for byte.
//
// Writing: one row per card under csvHeaderLine(): the title, the text, and the first phone
// number and e-mail address found in the text, for address books that read those columns.

#include "contacts/ContactCard.h"
#include "platform/FileAccess.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

// What a column of a contacts file holds.
enum class ContactField {
    Title,         // Quiddex's own: the card's title, as it is
    Text,          // Quiddex's own: the card's text, as it is
    FullName,      // the title when no name parts are given
    GivenName,
    FamilyName,
    MiddleName,    // middle names, prefixes, suffixes: kept in the text, out of the title
    Organisation,
    Phone,
    Email,
    Address,       // a whole address, or one part of one (street, city...)
    Birthday,
    Notes,
    Other,         // added to the text as "Label: value"
    Ignored,       // the kind of a paired column, or what Quiddex's own export derives
};

struct ColumnUse {
    std::string header;  // as the file names it
    ContactField field = ContactField::Other;
    PhoneKind kind = PhoneKind::Other;  // Phone: the kind, unless typeColumn gives it
    // Other and MiddleName: the label of the line on the card. Address: the address's label
    // ("Home address"), unless typeColumn gives it.
    std::string label;
    // Address: the columns of one address share a group; their values are joined by ", ".
    int group = 0;
    // A column whose value gives this one's kind ("Mobile", "Home Fax", "* Work" where "*" marks
    // the preferred one), or -1.
    int typeColumn = -1;
    bool preferred = false;  // Phone, Email: listed first
    bool known = false;      // the header is one address books use
};

struct ColumnMapping {
    std::vector<ColumnUse> columns;  // one per header column, in order
};

// How the columns of a header row are read. Names are matched without regard to case and
// surrounding blanks; a name not known is Other, its header the label.
ColumnMapping mapColumns(const std::vector<std::string>& header);

// A column's use in a few words for the window that shows the mapping: "Family name",
// "Phone (Mobile)", "Added to the text", "Not imported"...
std::string columnUseWords(const ColumnMapping& mapping, std::size_t column);

// Bounds on what one row may hold, so that memory stays small whatever the file.
inline constexpr std::size_t kMaxCsvFieldBytes = 1 << 20;
inline constexpr std::size_t kMaxCsvRowBytes = 4 << 20;
inline constexpr std::size_t kMaxCsvFields = 4096;

// The contacts of a CSV file, read a block at a time. Throws ContactFileError, naming the file
// and, where it helps, the line: for a file that is not a CSV file of contacts (binary, UTF-16,
// empty, a header with no column known), text that is not UTF-8, a field or row past the bounds
// above, a quote out of place, or a quoted field still open at the end of the file.
class CsvContactReader : public ContactSource {
public:
    // Opens the file and reads its header row (after a UTF-8 byte-order mark, if any).
    explicit CsvContactReader(const std::filesystem::path& file);
    ~CsvContactReader() override;
    CsvContactReader(const CsvContactReader&) = delete;
    CsvContactReader& operator=(const CsvContactReader&) = delete;

    const std::vector<std::string>& header() const { return header_; }
    const ColumnMapping& mapping() const { return mapping_; }
    // Another use of the columns, chosen in the window, for the rows not read yet.
    void setMapping(ColumnMapping mapping) { mapping_ = std::move(mapping); }

    // The card of the next row that holds anything. Fields past the header's are added to the
    // text; a row may have fewer.
    std::optional<ContactCard> next() override;
    std::uint64_t bytesRead() const override { return bytesRead_; }
    std::uint64_t bytesTotal() const override { return bytesTotal_; }

private:
    class Parser;
    struct Row {
        std::vector<std::string> fields;
        std::uint64_t line = 0;
    };

    // The next row of the file, or false at its end.
    bool nextRow(Row& row);
    // Feeds the parser up to the end of the next line of the file; false at the end.
    bool feed();
    [[noreturn]] void fail(std::uint64_t line, const std::string& what) const;

    std::filesystem::path path_;
    File file_;
    std::unique_ptr<Parser> parser_;
    std::vector<char> block_;
    std::size_t blockStart_ = 0, blockEnd_ = 0;
    bool atEnd_ = false;
    std::uint64_t bytesRead_ = 0, bytesTotal_ = 0;
    std::uint64_t line_ = 1;  // of the next byte fed
    std::vector<std::string> header_;
    ColumnMapping mapping_;
    Row row_;  // the row read last, its room used again
};

// Quiddex's own columns, ended by CR LF.
std::string csvHeaderLine();
// One card as a row under csvHeaderLine(), ended by CR LF.
std::string csvRowOf(std::string_view title, std::string_view text);
// Spreadsheets take a CSV file as UTF-8 only after one; the caller chooses whether to write it.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace quiddex
