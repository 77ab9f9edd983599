#pragma once
// A contact as a card. Every contacts format (vCard, CSV) is read into a ContactBuilder, field
// by field, and the builder alone decides how a contact reads as a card: its title, and the
// order and labels of the lines of its text. Titles and texts are UTF-8, text lines separated by
// CR LF, not yet cut to a card's 64 and 600 characters (the card file's writer does that).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

struct ContactCard {
    std::string title;
    std::string text;
    bool operator==(const ContactCard&) const = default;
};

// The contacts file formats.
enum class ContactFormat { VCard, Csv };

// Reading a contacts file failed: what() is a sentence for the user that names the file and,
// where it helps, the line.
class ContactFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Contacts read from a file one at a time, so that memory stays small whatever the file's size.
class ContactSource {
public:
    virtual ~ContactSource() = default;
    // The next contact, or nothing at the end of the file. Throws ContactFileError.
    virtual std::optional<ContactCard> next() = 0;
    // Bytes of the file read so far and in all, for a progress bar.
    virtual std::uint64_t bytesRead() const = 0;
    virtual std::uint64_t bytesTotal() const = 0;
};

// What kind of number a phone line is; its label on the card.
enum class PhoneKind { Mobile, Home, Work, Fax, Pager, Other };
std::string_view phoneLabel(PhoneKind kind);

// One contact's fields as a format gives them, in the order met; card() makes the card.
//  Title: "Family, Given" when either name part is known (just the one that is, when only one
//  is), else the full name, else the organisation, else the first e-mail address.
//  Text, one line each, "Label: value": the preferred phone number first (when none is
//  preferred, the first one can call, not a fax or pager; the dial button reads the first
//  line), then the other numbers, the
//  e-mail addresses, the postal addresses, the organisation, the birthday, other fields in the
//  order met, and the notes. A value's own line breaks become blanks except in notes, whose
//  lines stay lines.
class ContactBuilder {
public:
    void setFamilyName(std::string_view name);
    void setGivenName(std::string_view name);
    // Middle names, prefixes and suffixes are not part of the title.
    void setFullName(std::string_view name);
    void setOrganisation(std::string_view name);
    void addPhone(PhoneKind kind, std::string_view number, bool preferred = false);
    void addEmail(std::string_view address, bool preferred = false);
    // One postal address on one line, its parts joined by ", ".
    void addAddress(std::string_view label, std::string_view address);
    void setBirthday(std::string_view date);
    void addNote(std::string_view note);
    // Anything else worth keeping, with its own label ("Web", "Title", "Nickname"...).
    void addOther(std::string_view label, std::string_view value);

    bool empty() const;
    ContactCard card() const;

private:
    struct Line {
        std::string label;
        std::string value;
    };
    std::string family_, given_, fullName_, organisation_, birthday_;
    struct Phone {
        PhoneKind kind;
        std::string number;
    };
    std::vector<Phone> phones_;
    std::size_t preferredPhone_ = 0;
    bool hasPreferredPhone_ = false;
    std::vector<std::string> emails_;
    std::vector<Line> addresses_;
    std::vector<Line> others_;
    std::vector<std::string> notes_;
};

// Text found in a card's text, for the formats' own fields on export.
// Phone numbers: each run that starts with a digit or "+" and holds at least six digits,
// through digits, blanks, hyphens, dots, slashes and brackets (trailing ones dropped), in order;
// not a date ("1980-04-02", "02.04.1980").
std::vector<std::string> phoneNumbersIn(std::string_view text);
// E-mail addresses: each word holding one "@" with a name before it and a domain with a dot
// after it, without surrounding brackets or punctuation, in order.
std::vector<std::string> emailAddressesIn(std::string_view text);

}  // namespace quiddex
