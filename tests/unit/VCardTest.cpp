// vCard files as phones, mail programs and online address books write them, read into cards;
// cards written as vCards and read back byte for byte.

#include "cardstore/UnicodeText.h"
#include "contacts/ContactCard.h"
#include "contacts/VCardReader.h"
#include "contacts/VCardWriter.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quiddex {
namespace {

using testing::TempDir;
using namespace std::string_literals;

// Checks that vCards written by phones, mail programs, online address books and 4.0 writers are
// read into ContactCard titles and texts, and that bad files raise a ContactFileError naming the
// file. It also checks that big files stream with progress figures, that results do not depend on
// where the reader's 64 KiB blocks end, and that vCardOf output folds correctly and reads back
// unchanged. The last test covers phoneNumbersIn and emailAddressesIn. Each table-driven test puts
// its case in SCOPED_TRACE so a failure names the case, and readAllOf writes bytes to a temporary
// file so every test goes through the same VCardReader path.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Calls next() until it returns an empty optional, moving each card out, so the cards keep the
// file's order. A ContactFileError thrown by the constructor or by next() passes straight through
// to the caller, which the refusal test relies on.
std::vector<ContactCard> readAll(const std::filesystem::path& file) {
    VCardReader reader(file);
    std::vector<ContactCard> cards;
    while (std::optional<ContactCard> card = reader.next()) cards.push_back(std::move(*card));
    return cards;
}

// The whole read finishes while dir is still in scope, and the returned cards hold no reference to
// the file.
std::vector<ContactCard> readAllOf(std::string_view bytes) {
    TempDir dir;
    testing::writeBytes(dir / "contacts.vcf", std::string(bytes));
    return readAll(dir / "contacts.vcf");
}

// A phone's export: 2.1, quoted-printable UTF-8 with a soft line break, bare parameters, an
// 8-bit value with no character set, a picture (indented, then not) and an assistant's vCard
// inside the second one.
constexpr std::string_view kPhoneExport =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
    "TEL;HOME:030 123456\r\n"
    "TEL;CELL;PREF:+49 170 1234567\r\n"
    "TEL;WORK;FAX:030 654321\r\n"
    "EMAIL;INTERNET:juergen@example.de\r\n"
    "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;Berlin;;10115;Deutschland\r\n"
    "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0AZweite Zeile, die der Schreiber um=\r\n"
    "gebrochen hat\r\n"
    "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"
    "  /2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0a\r\n"
    "\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Fran=E7ois;Ren=E9\r\n"
    "TEL;VOICE:01 23 45 67 89\r\n"
    "AGENT:\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N:Assistant;Anne\r\n"
    "TEL:555 1111\r\n"
    "END:VCARD\r\n"
    "NOTE:Caf\xE9 au lait\r\n"
    "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0a\r\n"
    "AAAA==\r\n"
    "\r\n"
    "TEL;WORK:01 98 76 54 32\r\n"
    "END:VCARD\r\n";

// A mail program's 3.0: structured names, several TYPE forms, a folded and escaped note, and
// properties a card has no use for.
constexpr std::string_view kMailProgramExport =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Example Mail//EN\r\n"
    "N:Doe;Jane;Q.;Dr.;\r\n"
    "FN:Dr. Jane Q. Doe\r\n"
    "ORG:Example Corp;Research\r\n"
    "TITLE:Chief Scientist\r\n"
    "TEL;TYPE=WORK,VOICE:+1 555 0100\r\n"
    "TEL;TYPE=CELL;TYPE=PREF:+1 555 0199\r\n"
    "EMAIL;TYPE=INTERNET;TYPE=WORK:jane.doe@example.com\r\n"
    "EMAIL;TYPE=INTERNET,HOME,PREF:jane@home.example\r\n"
    "ADR;TYPE=WORK:;Building 4;1 Example Way;Springfield;IL;62701;USA\r\n"
    "URL:https\\://example.com/~jane\r\n"
    "BDAY:1980-04-15\r\n"
    "NOTE:Met at the conf\r\n"
    " erence\\, 2019.\\nLikes tea\\; not coffee.\r\n"
    "\tStill the note.\r\n"
    "CATEGORIES:Work,Science\r\n"
    "UID:1234-5678\r\n"
    "REV:2024-01-01T00:00:00Z\r\n"
    "KEY;ENCODING=b;TYPE=PGP:mQENBFxyz\r\n"
    " AAAA\r\n"
    "END:VCARD\r\n";

// An online address book's 3.0: a byte-order mark, LF line ends, labelled groups, escaped
// commas, lower-case names and blank lines between the vCards.
constexpr std::string_view kOnlineExport =
    "\xEF\xBB\xBF"
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "FN:Acme\\, Inc.\n"
    "ORG:Acme\\, Inc.;\n"
    "item1.TEL:+44 20 7946 0000\n"
    "item1.X-ABLabel:_$!<Mobile>!$_\n"
    "item2.ADR;type=pref:;;10 Downing Street;London;;SW1A 2AA;UK\n"
    "item2.X-ABLabel:Head office\n"
    "item3.EMAIL;type=INTERNET:info@acme.example\n"
    "item3.X-ABLabel:Sales\n"
    "X-ABShowAs:COMPANY\n"
    "END:VCARD\n"
    "\n"
    "\n"
    "begin:vcard\n"
    "version:3.0\n"
    "n:O'Brien;Se\xC3\xA1n;;;\n"
    "fn:Se\xC3\xA1n O'Brien\n"
    "tel;type=HOME:01 234 5678\n"
    "end:vcard\n";

// 4.0: tel: URIs, quoted type lists, PREF=1, a picture as a data URI.
constexpr std::string_view kVersion4 =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Ana Lima\r\n"
    "N:Lima;Ana;;;\r\n"
    "TEL;VALUE=uri;TYPE=home:tel:+55-11-3123-4567\r\n"
    "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+55-11-91234-5678\r\n"
    "EMAIL;PREF=1:ana@example.br\r\n"
    "NICKNAME:Aninha\r\n"
    "ADR;TYPE=home:;;Rua Augusta\\, 100;S\xC3\xA3o Paulo;SP;01304-000;Brasil\r\n"
    "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\r\n"
    " +M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n"
    "END:VCARD\r\n";

// The expected texts show what reading keeps. Preferred and mobile numbers come first, and labels
// come from TYPE or X-ABLabel. Empty ADR parts are dropped, folds are joined with no space
// (coffee.Still), and pictures, keys, UID, REV, categories and the assistant nested under AGENT
// are left out. The note, picture and work number after the nested card still belong to the outer
// one. The Acme card has no N, so its title comes from FN.
TEST(VCardReaderTest, ReadsEachKindOfFileIntoTheSameCards) {
    const struct {
        const char* kind;
        std::string_view file;
        std::vector<ContactCard> cards;
    } kinds[] = {
        {"phone 2.1",
         kPhoneExport,
         {{"M\xC3\xBCller, J\xC3\xBCrgen",
           "Mobile: +49 170 1234567\r\nHome: 030 123456\r\nFax: 030 654321\r\nE-mail: juergen@example.de\r\n"
           "Home address: Hauptstra\xC3\x9F" "e 1, Berlin, 10115, Deutschland\r\n"
           "Note: Erste Zeile\r\nZweite Zeile, die der Schreiber umgebrochen hat"},
          {"Fran\xC3\xA7ois, Ren\xC3\xA9", "Phone: 01 23 45 67 89\r\nWork: 01 98 76 54 32\r\nNote: Caf\xC3\xA9 au lait"}}},
        {"mail program 3.0",
         kMailProgramExport,
         {{"Doe, Jane",
           "Mobile: +1 555 0199\r\nWork: +1 555 0100\r\nE-mail: jane@home.example\r\nE-mail: jane.doe@example.com\r\n"
           "Work address: Building 4, 1 Example Way, Springfield, IL, 62701, USA\r\n"
           "Organisation: Example Corp, Research\r\nBirthday: 1980-04-15\r\nJob title: Chief Scientist\r\n"
           "Web: https://example.com/~jane\r\nNote: Met at the conference, 2019.\r\nLikes tea; not coffee.Still the note."}}},
        {"online address book 3.0",
         kOnlineExport,
         {{"Acme, Inc.",
           "Mobile: +44 20 7946 0000\r\nE-mail: info@acme.example\r\n"
           "Head office: 10 Downing Street, London, SW1A 2AA, UK\r\nOrganisation: Acme, Inc."},
          {"O'Brien, Se\xC3\xA1n", "Home: 01 234 5678"}}},
        {"4.0",
         kVersion4,
         {{"Lima, Ana",
           "Mobile: +55-11-91234-5678\r\nHome: +55-11-3123-4567\r\nE-mail: ana@example.br\r\n"
           "Home address: Rua Augusta, 100, S\xC3\xA3o Paulo, SP, 01304-000, Brasil\r\nNickname: Aninha"}}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        const std::vector<ContactCard> cards = readAllOf(kind.file);
        // ASSERT_EQ returns from the whole test, so a count mismatch skips the kinds after this
        // one; title and text are compared apart so a failure points at the field.
        ASSERT_EQ(cards.size(), kind.cards.size());
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(cards[i].title, kind.cards[i].title);
            EXPECT_EQ(cards[i].text, kind.cards[i].text);
        }
    }
}

// Quoted, lower-case and alias charset names must all be recognised. The last two cases fix the
// rule for a 2.1 value with no CHARSET: it is read as UTF-8 when it is valid UTF-8, and as
// Windows-1252 otherwise.
TEST(VCardReaderTest, ReadsTheCharacterSetsWritersName) {
    const struct {
        std::string_view value;  // of a 2.1 NOTE, after its parameters
        std::string_view note;
    } cases[] = {
        {";CHARSET=UTF-8:Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
        {";CHARSET=ISO-8859-1:Gr\xFC\xDF" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
        {";CHARSET=windows-1252;ENCODING=QUOTED-PRINTABLE:=80 5", "\xE2\x82\xAC 5"},
        {";CHARSET=\"WINDOWS-1251\":\xCF\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {";CHARSET=cp1250:\x9A", "\xC5\xA1"},
        {";CHARSET=windows-874:\xA1", "\xE0\xB8\x81"},
        {":plain 2.1 in UTF-8 \xE2\x82\xAC", "plain 2.1 in UTF-8 \xE2\x82\xAC"},
        {":plain 2.1 in Windows-1252 \x80", "plain 2.1 in Windows-1252 \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The case's text goes right after NOTE, so it supplies the parameters as well as the
        // value.
        const auto cards =
            readAllOf("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE" + std::string(c.value) + "\r\nEND:VCARD\r\n");
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].text, "Note: " + std::string(c.note));
    }
}

TEST(VCardReaderTest, SkipsPicturesOfAnySizeAndReportsProgressAsItStreams) {
    // A 3 MB picture, folded, and as 2.1 writes it, on unindented lines: past the longest line
    // kept, and skipped all the same.
    std::string file = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big Picture\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
    // Each pass adds CR LF, a space and 72 characters, so 75 bytes; 40000 passes make 3,000,000
    // bytes on one unfolded line.
    for (int i = 0; i < 40000; ++i) file += "\r\n QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAx";
    file += "\r\nTEL:555 0100\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Old Phone\r\nPHOTO;BASE64:\r\n";
    // 74 bytes a line, with no leading space, so each is a line of its own that the 2.1 picture
    // must swallow until the blank line after it.
    for (int i = 0; i < 40000; ++i) file += "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAx\r\n";
    file += "\r\nEND:VCARD\r\n";
    for (int i = 0; i < 2000; ++i) file += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + std::to_string(i) + "\r\nEND:VCARD\r\n";

    TempDir dir;
    testing::writeBytes(dir / "big.vcf", file);
    VCardReader reader(dir / "big.vcf");
    // The total is known before any card is read, so progress can be shown as a fraction from the
    // start.
    EXPECT_EQ(reader.bytesTotal(), file.size());
    EXPECT_EQ(reader.next(), (ContactCard{"Big Picture", "Phone: 555 0100"}));
    // Nothing of the picture lines or the blank line ending them may leak into the text, which
    // stays empty.
    EXPECT_EQ(reader.next(), (ContactCard{"Old Phone", ""}));
    // After two cards the 2000 small ones are still unread; bytesRead below the size shows the
    // reader has not taken in the whole file.
    EXPECT_LT(reader.bytesRead(), file.size());
    int people = 0;
    while (reader.next()) ++people;
    EXPECT_EQ(people, 2000);
    // The count reaches the file size only once next() has returned nothing.
    EXPECT_EQ(reader.bytesRead(), file.size());
}

// The first card's length is opening + padding + closing = block - kAwkward.size() + overlap, so
// the first overlap bytes of kAwkward fall in the first block. With overlap 1 the block ends on
// the B of BEGIN; with the largest overlap it ends on the final LF.
TEST(VCardReaderTest, ReadsTheSameWhereverTheBlocksReadEnd) {
    // A folded name, a folded number, a soft line break, a lone CR and a lone LF: each byte of
    // them in turn the last of the reader's first 64 KiB block.
    constexpr std::string_view kAwkward =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;An\r\n na\r\nTEL;CELL:+1 555 \r\n 0100\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:one=\r\ntwo\rEMAIL:a@b.example\nEND:VCARD\r\n";
    const std::string opening = "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:";
    const std::string closing = "\r\nEND:VCARD\r\n";
    const std::size_t block = 64 * 1024;
    for (std::size_t overlap = 1; overlap <= kAwkward.size(); ++overlap) {
        SCOPED_TRACE(overlap);
        const std::string padding(block - opening.size() - closing.size() - kAwkward.size() + overlap, 'x');
        const std::vector<ContactCard> cards = readAllOf(opening + padding + closing + std::string(kAwkward));
        ASSERT_EQ(cards.size(), 2u);
        EXPECT_EQ(cards[0].text, "Note: " + padding);
        // Unfolding joins An + na and keeps the space before the fold in "+1 555 ". The soft break
        // joins one and two, the lone CR ends the NOTE line so EMAIL stands alone, and the lone LF
        // ends that line.
        EXPECT_EQ(cards[1], (ContactCard{"Smith, Anna", "Mobile: +1 555 0100\r\nE-mail: a@b.example\r\nNote: onetwo"}));
    }
}

// Each case needs the file's path and its fragment in the message. A fragment containing "%:" has
// the path put in its place, which pins down where the path appears in the sentence.
TEST(VCardReaderTest, RefusesFilesItCannotReadWithASentenceNamingTheFile) {
    const struct {
        const char* what;
        std::string bytes;
        std::string message;  // found in the message
    } cases[] = {
        {"plain text", "Dear Anna,\r\nthanks for the card.\r\n", "is not a vCard file"},
        {"a picture", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "is not a vCard file"},
        {"one long binary line", std::string(3 << 20, '\x01'), "is not a vCard file"},
        {"UTF-16", "\xFF\xFE" "B\0E\0G\0"s, "UTF-16"},
        {"cut short", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nTEL:555", "ends inside the vCard that begins on line 1"},
        {"cut short in a nested vCard", "BEGIN:VCARD\r\nVERSION:2.1\r\nAGENT:\r\nBEGIN:VCARD\r\nEND:VCARD\r\n",
         "before its END:VCARD"},
        {"3.0 that is not UTF-8", "BEGIN:VCARD\nVERSION:3.0\nFN:Anna\nNOTE:Caf\xE9\nEND:VCARD\n",
         "Line 4 of %: holds text that is not valid UTF-8"},
        {"2.1 saying UTF-8 and not being it", "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=UTF-8:Caf\xE9\nEND:VCARD\n",
         "not valid UTF-8"},
        {"a character set Quiddex lacks", "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=SHIFT_JIS:\x82\xA0\x82\nEND:VCARD\n",
         "character set SHIFT_JIS"},
        {"a line too long", "BEGIN:VCARD\nVERSION:3.0\nNOTE:" + std::string(2 << 20, 'a') + "\nEND:VCARD\n",
         "Line 3 of %: is longer than"},
        {"a contact of countless fields", "BEGIN:VCARD\nVERSION:3.0\n" + repeated("TEL:1\n", 100000) + "END:VCARD\n",
         "The vCard that begins on line 1 of %: holds more than"},
        {"a folded line too long", "BEGIN:VCARD\nVERSION:3.0\nNOTE:" + repeated("\n " + std::string(99, 'a'), 20000),
         "Line 3 of %: is longer than"},
        {"a NUL inside", "BEGIN:VCARD\nVERSION:3.0\nFN:An\0na\nEND:VCARD\n"s, "binary data"},
        {"text between vCards", "BEGIN:VCARD\nFN:A\nEND:VCARD\nhello\n", "Line 4 of %: is outside any vCard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir / "contacts.vcf";
        testing::writeBytes(file, c.bytes);
        std::string expected = c.message;
        // "%:" stands for the file's name.
        if (const auto at = expected.find("%:"); at != std::string::npos) expected.replace(at, 2, file.string());
        // readAll must throw; if it returns, ADD_FAILURE records it. Any other exception type is
        // not caught here and fails the test through gtest.
        try {
            readAll(file);
            ADD_FAILURE() << "no error";
        } catch (const ContactFileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
    }
    // A missing file must fail in the constructor itself, before any next(), and name the path it
    // tried.
    TempDir dir;
    try {
        VCardReader reader(dir / "missing.vcf");
        ADD_FAILURE() << "no error";
    } catch (const ContactFileError& error) {
        EXPECT_NE(std::string(error.what()).find((dir / "missing.vcf").string()), std::string::npos);
    }
}

// The X-QUIDDEX-TITLE value is ignored because PRODID is not Quiddex's, so the title comes from
// FN. The note's two leading blanks are trimmed as any other note's would be.
TEST(VCardReaderTest, TakesQuiddexFieldsOnlyFromQuiddexFiles) {
    // Another program's vCard that happens to hold such a property is read as any other.
    const auto cards = readAllOf(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Other//EN\r\nFN:Anna\r\nX-QUIDDEX-TITLE:Bob\r\n"
        "NOTE:  two blanks\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0], (ContactCard{"Anna", "Note: two blanks"}));
}

// The title "Smith, Anna" is split at the comma into N family and given name, and FN escapes the
// comma. The number labelled Mobile becomes CELL and the other becomes VOICE. The address found in
// the text becomes EMAIL. NOTE holds the whole text, with CR LF written as \n and the semicolon
// escaped.
TEST(VCardWriterTest, WritesACardAsAddressBooksExpectIt) {
    EXPECT_EQ(vCardOf("Smith, Anna", "Mobile: +1 555 0100\r\nWrite to anna@example.com; or call 030 123456"),
              "BEGIN:VCARD\r\n"
              "VERSION:3.0\r\n"
              "PRODID:-//Quiddex//Quiddex 1.03//EN\r\n"
              "N:Smith;Anna;;;\r\n"
              "FN:Smith\\, Anna\r\n"
              "TEL;TYPE=CELL:+1 555 0100\r\n"
              "TEL;TYPE=VOICE:030 123456\r\n"
              "EMAIL;TYPE=INTERNET:anna@example.com\r\n"
              "NOTE:Mobile: +1 555 0100\\nWrite to anna@example.com\\; or call 030 123456\r\n"
              "END:VCARD\r\n");
    // A title with no comma fills only the family part of N.
    EXPECT_NE(vCardOf("Dentist", "").find("\r\nN:Dentist;;;;\r\n"), std::string::npos);
}

// Every line of a vCard: CR LF ended, at most 75 octets, each whole UTF-8.
void expectFolded(const std::string& vcard) {
    // The last line must end in CR LF too, or the find below would return npos for it.
    ASSERT_TRUE(vcard.size() >= 2 && vcard.substr(vcard.size() - 2) == "\r\n");
    std::size_t start = 0;
    while (start < vcard.size()) {
        const std::size_t end = vcard.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string_view line(vcard.data() + start, end - start);
        // The limit counts bytes, not characters, so a fold must come sooner in lines of
        // multi-byte text.
        EXPECT_LE(line.size(), 75u) << line;
        // A fold that splits a multi-byte UTF-8 sequence would make both halves ill-formed.
        EXPECT_TRUE(unicode::isWellFormed(line)) << line;
        // A bare CR or LF would end a line when read back, as the block-boundary test shows.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << line;
        start = end + 2;
    }
}

// Each card stresses something a plain NOTE cannot carry or a fold can break. These include vCard
// escape characters, leading and trailing blanks (trimmed when read, as shown above), lone CR and
// LF, control bytes and NUL, invalid UTF-8, literal percent signs, and lines long enough to need
// many folds.
TEST(VCardWriterTest, AwkwardCardsComeBackByteForByte) {
    std::string longText;
    // Each pass adds 5 characters in 7 bytes, so 600 characters in 840 bytes.
    for (int i = 0; i < 120; ++i) longText += "\xC3\xA9t\xC3\xA9, ";  // 600 characters, some of 2 bytes
    std::string longLines;
    for (int i = 0; i < 60; ++i) longLines += "line\\; " + std::to_string(i) + "\r\n";
    std::string emoji;
    // 150 four-byte characters, 600 bytes; whichever 75-octet limit applies, a fold inside one of
    // them must be moved.
    for (int i = 0; i < 150; ++i) emoji += "\xF0\x9F\x98\x80";  // folds fall inside 4-byte characters
    const ContactCard cards[] = {
        {"Smith, Anna", "Mobile: +1 555 0100\r\nE-mail: anna@example.com"},
        {"a;b,c\\d", "semi;colon, comma\\backslash \\n not a line break"},
        {"  leading and trailing  ", "  indented\r\n\ttabbed\t\r\ntrailing   "},
        {"Tab\there", "lone LF\nlone CR\rand CR LF\r\n"},
        {"\r\nline break in the title", "\r\n\r\n"},
        {"Bell \x07 and DEL \x7F", "form feed \x0C, escape \x1B[0m, NUL \0 end"s},
        {"Emoji \xF0\x9F\x98\x80\xF0\x9F\x8E\x89", "\xF0\x9F\x98\x80 at the start, \xE4\xB8\xAD\xE6\x96\x87 in the middle"},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
         "1234567890123456789012345678901234567890123456789012345x",
         longText},
        {std::string(64, 'W'), std::string(600, 'x')},
        {"Many folds", std::string(3000, 'y') + "\x01"},
        {"", longLines},
        {"x", emoji},
        {"Only a title", ""},
        {"percent %41 and %", "%0D%0A is no line break"},
        {"Not UTF-8 \xE9", "bytes \xFF\xFE cut \xE2\x82"},
    };
    for (const ContactCard& card : cards) {
        SCOPED_TRACE(card.title);
        // The vCard is checked for folding before it is read back, so a bad fold shows as a
        // folding failure first.
        const std::string vcard = vCardOf(card.title, card.text);
        expectFolded(vcard);
        const auto back = readAllOf(vcard);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].title, card.title);
        EXPECT_EQ(back[0].text, card.text);
    }
}

// Text with only CR LF and tab comes back exactly from NOTE, so no X-QUIDDEX property is written.
// A lone LF would be written as \n and read back as CR LF, so an exact copy is added with the LF
// as %0A.
TEST(VCardWriterTest, CardsThatNeedNoExactCopyAreWrittenWithoutOne) {
    EXPECT_EQ(vCardOf("Smith, Anna", "a\r\nb\tc").find("X-QUIDDEX"), std::string::npos);
    const std::string lone = vCardOf("Smith", "a\nb");
    EXPECT_NE(lone.find("NOTE:a\\nb\r\n"), std::string::npos);
    EXPECT_NE(lone.find("X-QUIDDEX-TEXT:a%0Ab\r\n"), std::string::npos);
}

// A number needs enough digits and phone-like grouping, so room numbers, years, dates and
// postcodes are left out. Trailing punctuation is cut off. An address needs a local part and a
// dotted domain; angle brackets and mailto: are stripped. Digits inside an address are not taken
// as a number, and results keep the order of the text.
TEST(ContactCardTest, FindsPhoneNumbersAndEmailAddressesInText) {
    const struct {
        std::string_view text;
        std::vector<std::string> numbers;
        std::vector<std::string> addresses;
    } cases[] = {
        {"Mobile: +49 (170) 123-4567.", {"+49 (170) 123-4567"}, {}},
        {"Call 030 123456 or 030/654321", {"030 123456", "030/654321"}, {}},
        {"Room 1234, ext x12345, 2024", {}, {}},
        {"Write <anna@example.com>, or mailto:bob@mail.example.org!", {}, {"anna@example.com", "bob@mail.example.org"}},
        {"not@addresses: a@b, @example.com, two@@example.com", {}, {}},
        {"anna2024@example.com 555 0100 12", {"555 0100 12"}, {"anna2024@example.com"}},
        {"Birthday: 1980-04-02\r\nBorn 02.04.1980 in 10115 Berlin", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(phoneNumbersIn(c.text), c.numbers);
        EXPECT_EQ(emailAddressesIn(c.text), c.addresses);
    }
}

}  // namespace
}  // namespace quiddex
