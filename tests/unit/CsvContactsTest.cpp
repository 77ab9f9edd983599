/*
 * Tests reading CSV exports of address books into cards, and writing cards as CSV that read back
 * unchanged. A CsvContactReader opens a file, reads its header and builds a ColumnMapping. The
 * mapping may be replaced with setMapping before next() is called until it returns nothing, and
 * bytesRead and bytesTotal report progress along the way. mapColumns and columnUseWords show how
 * each header is understood. csvHeaderLine and csvRowOf write the program's own Title, Text, Phone
 * and E-mail columns. Any file the reader cannot take raises ContactFileError with the file's path
 * and the line.
 */
#include "contacts/CsvContacts.h"

#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiddex {
namespace {

using namespace quiddex::testing;
using namespace std::string_literals;

// Drains the reader. Errors in rows surface here rather than at construction.
std::vector<ContactCard> readAll(CsvContactReader& reader) {
    std::vector<ContactCard> cards;
    while (auto card = reader.next()) cards.push_back(std::move(*card));
    return cards;
}

// Overwrites the file on each call, so a test can reuse one path.
std::vector<ContactCard> readCsv(const fs::path& file, std::string_view bytes) {
    writeBytes(file, bytes);
    CsvContactReader reader(file);
    return readAll(reader);
}

std::string lines(std::initializer_list<std::string_view> each) {
    std::string text;
    // Joins with CRLF and adds none at the end: {"a", "b"} gives "a\r\nb", which is how a card's
    // text separates its lines.
    for (std::string_view line : each) text += std::string(text.empty() ? "" : "\r\n") + std::string(line);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Address books' exports, written from their column names

TEST(CsvContacts, OnlineAddressBookWithTypeValuePairs) {
    TempDir dir;
    const std::string file =
        "Name,Given Name,Additional Name,Family Name,Birthday,Notes,Group Membership,E-mail 1 - Type,"
        "E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - Type,"
        "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Organization 1 - Name,Organization 1 - Title\r\n"
        // The starred type is the preferred number; " ::: " parts two values of one kind.
        "Ann Marie Smith,Ann,Marie,Smith,1980-04-02,\"Met at the fair, 2019\nLikes tea\",* myContacts,* Home,"
        "ann@example.org,Home,+44 20 7946 0001,* Mobile,+44 7700 900123 ::: +44 7700 900124,Home,"
        "\"12 High Street\nLeeds LS1 4AB\nUK\",12 High Street,Leeds,Acme Ltd,Engineer\r\n"
        ",,,,,,,,,,,,,,,,,,\r\n"
        "Bob's Garage,,,,,,* myContacts,,,Work Fax,0113 496 0000,,,,,,,,\r\n";

    const std::vector<ContactCard> cards = readCsv(dir / "contacts.csv", file);

    // The row of empty fields gives no card, which leaves two cards from three rows.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].title, "Smith, Ann");
    // The starred Mobile comes first, then Home, then the second mobile value split off at " :::
    // ". The address's line breaks become ", ", and each line of the note is a line of the text.
    EXPECT_EQ(cards[0].text, lines({"Mobile: +44 7700 900123", "Home: +44 20 7946 0001", "Mobile: +44 7700 900124",
                                    "E-mail: ann@example.org", "Home address: 12 High Street, Leeds LS1 4AB, UK",
                                    "Organisation: Acme Ltd", "Birthday: 1980-04-02", "Middle name: Marie",
                                    "Job title: Engineer", "Note: Met at the fair, 2019", "Likes tea"}));
    // With no name parts, Name is the title as it stands, and "Work Fax" becomes a plain "Fax"
    // line.
    EXPECT_EQ(cards[1], (ContactCard{"Bob's Garage", "Fax: 0113 496 0000"}));
}

TEST(CsvContacts, MailProgramWithAddressPartsAndKindsInTheColumnNames) {
    TempDir dir;
    const std::string file =
        "First Name,Middle Name,Last Name,Title,Company,Job Title,Business Street,Business City,"
        "Business Postal Code,Business Country/Region,Home Street,Home City,Business Fax,Business Phone,Home Phone,"
        "Mobile Phone,E-mail Address,E-mail Type,E-mail Display Name,E-mail 2 Address,Notes,Birthday\n"
        "Carl,,Jones,Dr.,Widgets Inc,Manager,1 Mill Lane,York,YO1 7HH,United Kingdom,,,01904 000001,"
        "01904 000002,,07700 900555,carl@widgets.example,SMTP,Carl Jones (carl@widgets.example),"
        "carl.home@example.net,,1975-11-30\n"
        // Fewer fields than the header: the rest are empty.
        ",,,,,,,,,,5 Elm Road,Bath,,,,,dee@example.com,,,,Gate code 1234";

    const std::vector<ContactCard> cards = readCsv(dir / "contacts.csv", file);

    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].title, "Jones, Carl");
    // The fax comes first in the file, but the first line is the one dialed.
    EXPECT_EQ(cards[0].text,
              lines({"Work: 01904 000002", "Fax: 01904 000001", "Mobile: 07700 900555", "E-mail: carl@widgets.example",
                     "E-mail: carl.home@example.net", "Work address: 1 Mill Lane, York, YO1 7HH, United Kingdom",
                     "Organisation: Widgets Inc", "Birthday: 1975-11-30", "Title: Dr.", "Job title: Manager"}));
    // With no name at all, the title falls back to the first e-mail address.
    EXPECT_EQ(cards[1], (ContactCard{"dee@example.com", lines({"E-mail: dee@example.com",
                                                               "Home address: 5 Elm Road, Bath",
                                                               "Note: Gate code 1234"})}));
}

TEST(CsvContacts, OwnColumnsGiveTitleAndTextAsTheyAreAndExtraFieldsJoinTheText) {
    TempDir dir;
    const std::string file = std::string(kUtf8ByteOrderMark) +
                             "Title,Text,Phone,E-mail\r\n"
                             "\" Smith, Ann \",\"Home: 0113\r\n  \"\"Ann\"\" \",0113,ann@example.org\r\n"
                             "\r\n"
                             "Only a title\r\n"
                             "Jones,Text,,,spare field,\r\n";

    const std::vector<ContactCard> cards = readCsv(dir / "contacts.csv", file);

    ASSERT_EQ(cards.size(), 3u);
    // Its own columns keep the title's blanks, the CRLF inside quotes, and "" as one quote. Phone
    // and E-mail add nothing, and the blank row gives no card.
    EXPECT_EQ(cards[0], (ContactCard{" Smith, Ann ", "Home: 0113\r\n  \"Ann\" "}));
    EXPECT_EQ(cards[1], (ContactCard{"Only a title", ""}));
    // A field past the header's four columns is named by its 1-based position. The empty ones,
    // fields 3, 4 and 6, add nothing.
    EXPECT_EQ(cards[2], (ContactCard{"Jones", "Text\r\nColumn 5: spare field"}));
}

TEST(CsvContacts, ReadsAcrossBlocksWithProgressAndAnotherMapping) {
    TempDir dir;
    // Rows of a multi-line quoted field, well past the reader's 64 KiB blocks.
    std::string file = "Name,Notes,Mobile Phone\r\n";
    for (int i = 0; i < 2000; ++i)
        file += "Person " + std::to_string(i) + ",\"first line, " + std::string(40, 'x') + "\nsecond\"," +
                std::to_string(7700900000 + i) + "\r\n";
    writeBytes(dir / "big.csv", file);

    CsvContactReader reader(dir / "big.csv");
    EXPECT_EQ(reader.bytesTotal(), file.size());
    // Construction reads only what the header needs, so progress is not yet complete.
    EXPECT_LT(reader.bytesRead(), file.size());
    ColumnMapping mapping = reader.mapping();
    // Column 2 is Mobile Phone. Once it is ignored, each card's text is the note alone.
    mapping.columns[2].field = ContactField::Ignored;
    reader.setMapping(mapping);
    const std::vector<ContactCard> cards = readAll(reader);

    ASSERT_EQ(cards.size(), 2000u);
    // The note's LF inside quotes comes out as CRLF in the card's text.
    EXPECT_EQ(cards[1999], (ContactCard{"Person 1999", "Note: first line, " + std::string(40, 'x') + "\r\nsecond"}));
    EXPECT_EQ(reader.bytesRead(), reader.bytesTotal());
}

// ---------------------------------------------------------------------------------------------
// The mapping

TEST(CsvContacts, ColumnMappingAsTheWindowShowsIt) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Name", "Full name"},
        {"Given Name", "Given name"},
        {"  FAMILY   name ", "Family name"},
        {"Additional Name", "Middle name, added to the text"},
        {"Phone 1 - Type", "Kind of \"Phone 1 - Value\""},
        {"Phone 1 - Value", "Phone (kind from \"Phone 1 - Type\")"},
        {"E-mail 1 - Value", "E-mail"},
        {"Address 1 - Type", "Kind of \"Address 1 - Formatted\""},
        {"Address 1 - Formatted", "Address (kind from \"Address 1 - Type\")"},
        {"Address 1 - City", "Not imported"},
        {"Organization 1 - Name", "Organisation"},
        {"Group Membership", "Not imported"},
        {"Phonetic First Name", "Added to the text"},
        {"Display Name", "Full name"},
        {"Mobile Phone", "Phone (Mobile)"},
        {"Home Phone", "Phone (Home)"},
        {"Business Phone", "Phone (Work)"},
        {"Work Phone", "Phone (Work)"},
        {"Mobile Number", "Phone (Mobile)"},
        {"Home Fax", "Phone (Fax)"},
        {"Pager", "Phone (Pager)"},
        {"Primary Email", "E-mail (preferred)"},
        {"E-mail 2 Address", "E-mail"},
        {"E-mail Type", "Not imported"},
        {"Home Street", "Home address"},
        {"Business Postal Code", "Work address"},
        {"Company", "Organisation"},
        {"Birthday", "Birthday"},
        {"Notes", "Notes"},
        {"Title", "Added to the text"},  // a name's prefix here: no Text column beside it
        {"Favourite colour", "Added to the text"},
    };
    std::vector<std::string> header;
    for (const auto& row : table) header.push_back(row.first);

    const ColumnMapping mapping = mapColumns(header);

    ASSERT_EQ(mapping.columns.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The header is kept as written. Only the matching ignores case and extra blanks, as "
        // FAMILY   name " shows.
        EXPECT_EQ(mapping.columns[i].header, table[i].first);
        EXPECT_EQ(columnUseWords(mapping, i), table[i].second) << table[i].first;
    }
    // A header no address book uses still goes into the text, but is marked as not known.
    EXPECT_FALSE(mapping.columns.back().known);
}

TEST(CsvContacts, OwnColumnsAreTakenAsTheyAreAndTheirDerivedOnesLeftOut) {
    const ColumnMapping mapping = mapColumns({"Title", "Text", "Phone", "E-mail"});
    std::vector<std::string> words;
    for (std::size_t i = 0; i < mapping.columns.size(); ++i) words.push_back(columnUseWords(mapping, i));
    // With Title and Text present, Phone and E-mail are the ones csvRowOf derives from the text,
    // so importing them would repeat it.
    EXPECT_EQ(words, (std::vector<std::string>{"Card title", "Card text", "Not imported", "Not imported"}));
    // Without a Title column, a Phone column is a phone.
    EXPECT_EQ(columnUseWords(mapColumns({"Name", "Phone"}), 1), "Phone");
}

// ---------------------------------------------------------------------------------------------
// Files that are not CSV files of contacts, or not well-formed ones

TEST(CsvContacts, BadFilesGiveAMessageNamingTheFileAndLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // a part of it
    };
    const std::string header = "Name,Notes\r\n";
    const std::vector<Case> cases = {
        {"empty", "", "is empty"},
        {"binary", header + "Ann,one\0two\r\n"s, "line 2 holds a zero byte"},
        {"UTF-16", "\xFF\xFEN\0a\0m\0e\0"s, "is in UTF-16"},
        {"no known column", "Date,Amount,Product\r\n1,2,3\r\n",
         "none of its columns is one address books use (it has \"Date\", \"Amount\", \"Product\")"},
        {"many unknown columns", "a,b,c,d,e,f,g,h,i,averyveryveryverylongcolumnname\r\n", "\"f\" and 4 more)"},
        {"no column names", ",,\r\n", "names no columns"},
        {"semicolons", "Name;Phone\r\nAnn;0113 496 0000\r\n", "separated by semicolons or tabs"},
        {"not UTF-8", header + "Ann,\"fine\nstill fine\nbad \xC3\x28\"\r\n", ", line 4: the text is not UTF-8"},
        {"not UTF-8 in the header", "Name,N\xE9\r\n", ", line 1: the text is not UTF-8"},
        {"field too long", header + "Ann,\"" + std::string(kMaxCsvFieldBytes + 1, 'x') + "\"\r\n",
         ", line 2: a field is longer than 1 MiB"},
        {"field far too long", header + "Bob,ok\r\nAnn," + std::string(3 * kMaxCsvFieldBytes, 'x'),
         ", line 3: a field is longer than 1 MiB"},
        {"row too long", header + "Ann" + [] {
             std::string fields;
             // Each field stays one byte under the field limit, but five of them pass 4 MiB, so
             // only the row limit can catch it.
             for (int i = 0; i < 5; ++i) fields += "," + std::string(kMaxCsvFieldBytes - 1, 'x');
             return fields;
         }(),
         ", line 2: a row is longer than 4 MiB"},
        {"too many fields", header + std::string(kMaxCsvFields + 1, ','), ", line 2: a row has more than 4096 fields"},
        {"quote inside a field", header + "Ann,5'10\"\r\n", ", line 2: a quote is out of place"},
        {"text after a quoted field", header + "Ann,\"x\"y\r\n", ", line 2: a quote is out of place"},
        {"quoted field never closed", header + "Ann,ok\r\nBob,\"never\r\nclosed\r\n", ", line 3: a quoted field begins"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "contacts.csv";
        writeBytes(file, c.bytes);
        try {
            CsvContactReader reader(file);
            readAll(reader);
            ADD_FAILURE() << "no error";
        } catch (const ContactFileError& error) {
            const std::string message = error.what();
            // Every message names the file's path, so a user importing several files can tell
            // which one failed.
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(CsvContacts, AFolderOrAMissingFileIsAContactFileError) {
    TempDir dir;
    // A folder and a missing file fail at construction, before any row is read.
    EXPECT_THROW(CsvContactReader reader(dir.path()), ContactFileError);
    EXPECT_THROW(CsvContactReader reader(dir / "missing.csv"), ContactFileError);
}

// ---------------------------------------------------------------------------------------------
// Writing, and reading back what was written

TEST(CsvContacts, RowsQuoteWhatNeedsItAndNameTheFirstNumberAndAddress) {
    EXPECT_EQ(csvHeaderLine(), "Title,Text,Phone,E-mail\r\n");
    // Quotes go around fields holding a comma, a line break or a quote, and inner quotes are
    // doubled. The Phone column takes the first number in the text and the E-mail column the
    // address inside <>.
    EXPECT_EQ(csvRowOf("Smith, Ann", "Home: 0113 496 0000\r\nMobile: 07700 900123\r\n<ann@example.org>, \"work\""),
              "\"Smith, Ann\",\"Home: 0113 496 0000\r\nMobile: 07700 900123\r\n<ann@example.org>, \"\"work\"\"\","
              "0113 496 0000,ann@example.org\r\n");
    // With no number or address in the text, those two fields stay empty.
    EXPECT_EQ(csvRowOf("Plain", "no number"), "Plain,no number,,\r\n");
    // Spreadsheets trim blanks around an unquoted field.
    EXPECT_EQ(csvRowOf("  Indented", "tab\t"), "\"  Indented\",\"tab\t\",,\r\n");
}

TEST(CsvContacts, TitlesAndTextsComeBackByteForByte) {
    const std::vector<ContactCard> cards = {
        {"Smith, Ann", "Home: 0113 496 0000\r\nE-mail: ann@example.org"},
        {"  padded  ", "\ttabbed\t "},
        {"Quote \"this\"", "\"\"\r\n\"lead quote"},
        {"lone LF", "one\ntwo\rthree\r\n"},
        {"Émoji 😀", "Café ☕, naïve\r\n👍"},
        {"control\x07", "\x01\x1F\x7F"},
        {"", "text without a title"},
        {"a title without text", ""},
        {",", ","},
        {"trailing CR\r", "\r\n\r\n"},
    };
    TempDir dir;
    for (bool byteOrderMark : {false, true}) {
        // The same rows must come back whether or not a UTF-8 byte order mark leads the file.
        std::string file = std::string(byteOrderMark ? kUtf8ByteOrderMark : "") + csvHeaderLine();
        for (const ContactCard& card : cards) file += csvRowOf(card.title, card.text);
        // Reading ignores the Phone and E-mail columns it derived itself, so each text returns
        // without additions. Empty titles, lone CR or LF, control bytes and a lone comma all come
        // back byte for byte.
        EXPECT_EQ(readCsv(dir / "cards.csv", file), cards);
    }
}

}  // namespace
}  // namespace quiddex
