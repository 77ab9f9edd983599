/*
 * Reads CSV files of contacts into ContactCards, and writes cards out as four-column CSV rows. The
 * reader's constructor rejects folders, pipes, devices and UTF-16 files, skips a UTF-8 byte-order
 * mark and takes the first row as the header. mapColumns then matches each normalised header name
 * to a ColumnUse through HeaderMatcher, and rejects the file when no column is known. next() pulls
 * rows through nextRow, which feeds the libcsv-based Parser one line at a time so that its
 * callbacks know their line; the first size, count, quote or UTF-8 problem becomes a
 * ContactFileError naming that line. cardOfRow builds each card through ContactBuilder, taking
 * phone, e-mail and address kinds from paired Type columns.
 */
#include "contacts/CsvContacts.h"

#include "cardstore/UnicodeText.h"
#include "contacts/TextScan.h"

#include <csv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <utility>

#include <fcntl.h>

namespace quiddex {
namespace {

// Size of each read from the file. It is also the slack boundedRealloc allows above the longest
// field.
constexpr std::size_t kBlockBytes = 64 * 1024;

// CR and LF count as blanks, so trimming also drops line breaks left at a field's edges.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the same characters, so the result lives only as long as `s`.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool blank(std::string_view s) { return trimmed(s).empty(); }

// ASCII letters only; other bytes, including UTF-8 sequences, are left as they are, so non-ASCII
// header names match only in the exact case written.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A header as it is matched: trimmed, lower case, inner runs of blanks one blank.
std::string normalised(std::string_view header) {
    // Example: "  Home   Fax\t" becomes "home fax". trimmed removes the edges first, so a pending
    // gap only ever turns into a single space before a following character.
    std::string out;
    bool gap = false;
    for (char c : trimmed(header)) {
        if (isBlank(c)) {
            gap = true;
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += lower(c);
    }
    return out;
}

// The words of a normalised header, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view name) {
    // Expects a normalised name with single spaces and no blanks at the edges; doubled spaces
    // would yield empty words. For example, "e-mail 2 - value" gives "e-mail", "2", "-", "value".
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find(' ', start);
        if (end == std::string_view::npos) end = name.size();
        words.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Matches whole words only: "primary email" has the word "email", while "emailaddress" does not.
bool hasWord(const std::vector<std::string_view>& words, std::initializer_list<std::string_view> any) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return std::find(any.begin(), any.end(), w) != any.end(); });
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The kind a phone column's name or a paired Type column's value ("Home Fax", "* Mobile") says.
PhoneKind phoneKindOf(std::string_view words, PhoneKind otherwise) {
    // Checks are substring tests in a fixed order and the first hit wins. So "Home Fax" is Fax,
    // "Mobile Home" is Mobile, and "Business Phone" is Work.
    const std::string name = normalised(words);
    if (contains(name, "fax")) return PhoneKind::Fax;
    if (contains(name, "pager")) return PhoneKind::Pager;
    if (contains(name, "mobile") || contains(name, "cell")) return PhoneKind::Mobile;
    if (contains(name, "home")) return PhoneKind::Home;
    if (contains(name, "work") || contains(name, "business") || contains(name, "office") || contains(name, "company"))
        return PhoneKind::Work;
    return otherwise;
}

std::string addressLabelOf(std::string_view kind) {
    // For example, "WORK" gives "Work address", and a kind such as "Other" or "Vacation" gives
    // plain "Address".
    const std::string name = normalised(kind);
    if (contains(name, "home")) return "Home address";
    if (contains(name, "work") || contains(name, "business")) return "Work address";
    return "Address";
}

// An empty label means the column is labelled by its own header (see labelOf).
struct KnownName {
    std::string_view name;
    ContactField field;
    std::string_view label = {};
};

// Headers matched as a whole (normalised).
constexpr KnownName kKnownNames[] = {
    {"name", ContactField::FullName},
    {"full name", ContactField::FullName},
    {"display name", ContactField::FullName},
    {"formatted name", ContactField::FullName},
    {"given name", ContactField::GivenName},
    {"first name", ContactField::GivenName},
    {"firstname", ContactField::GivenName},
    {"family name", ContactField::FamilyName},
    {"last name", ContactField::FamilyName},
    {"lastname", ContactField::FamilyName},
    {"surname", ContactField::FamilyName},
    {"additional name", ContactField::MiddleName, "Middle name"},
    {"middle name", ContactField::MiddleName, "Middle name"},
    {"name prefix", ContactField::MiddleName, "Name prefix"},
    {"prefix", ContactField::MiddleName, "Name prefix"},
    {"name suffix", ContactField::MiddleName, "Name suffix"},
    {"suffix", ContactField::MiddleName, "Name suffix"},
    {"nickname", ContactField::Other, "Nickname"},
    {"company", ContactField::Organisation},
    {"company name", ContactField::Organisation},
    {"organization", ContactField::Organisation},
    {"organisation", ContactField::Organisation},
    {"job title", ContactField::Other, "Job title"},
    {"title", ContactField::Other, "Title"},
    {"department", ContactField::Other, "Department"},
    {"birthday", ContactField::Birthday},
    {"birth date", ContactField::Birthday},
    {"birthdate", ContactField::Birthday},
    {"date of birth", ContactField::Birthday},
    {"notes", ContactField::Notes},
    {"note", ContactField::Notes},
    {"web page", ContactField::Other, "Web"},
    {"web page 2", ContactField::Other, "Web"},
    {"personal web page", ContactField::Other, "Web"},
    {"website", ContactField::Other, "Web"},
    {"web site", ContactField::Other, "Web"},
    {"web address", ContactField::Other, "Web"},
    {"anniversary", ContactField::Other, "Anniversary"},
    {"group membership", ContactField::Ignored},
};

// Address parts, alone ("City") or after the address's kind ("Home City", "Business Street 2").
constexpr std::string_view kAddressParts[] = {
    "address", "address 2", "address 3", "street", "street 2", "street 3", "street address", "city", "state",
    "region", "province", "county", "postal code", "postcode", "zip", "zip code", "zipcode", "country",
    "country/region", "po box", "p.o. box", "address po box", "extended address"};

// An exact match against kAddressParts, after any kind prefix has been cut off by the caller.
bool isAddressPart(std::string_view part) {
    return std::find(std::begin(kAddressParts), std::end(kAddressParts), part) != std::end(kAddressParts);
}

// A column of a numbered pair, "Phone 1 - Type" / "Phone 1 - Value": the thing ("phone"), its
// number with the thing ("phone 1") and what the column holds ("value").
struct PairName {
    // All three views point into the name handed to pairNameOf.
    std::string_view thing, numbered, part;
};

std::optional<PairName> pairNameOf(std::string_view name) {
    // Example: "phone 1 - value" has its dash at 7, so numbered is "phone 1", number is "1", thing
    // is "phone" and part is "value".
    const std::size_t dash = name.find(" - ");
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view numbered = name.substr(0, dash);
    const std::size_t space = numbered.rfind(' ');
    // Rejects "phone - value", which has no space before the number, and a numbered part ending in
    // a space.
    if (space == std::string_view::npos || space + 1 == numbered.size()) return std::nullopt;
    const std::string_view number = numbered.substr(space + 1);
    // The number must be digits only, so "phone one - value" is not a pair; numberOf relies on
    // this.
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return PairName{numbered.substr(0, space), numbered, name.substr(dash + 3)};
}

// The headers of one file, matched.
class HeaderMatcher {
public:
    explicit HeaderMatcher(const std::vector<std::string>& header) {
        // Names are normalised once here, and every later comparison uses these forms.
        for (const std::string& h : header) names_.push_back(normalised(h));
        // A file with both Title and Text columns, such as one csvHeaderLine heads, is read as
        // this program's own layout.
        ownColumns_ = indexOf("title") >= 0 && indexOf("text") >= 0;
    }

    ColumnUse useOf(std::size_t column) const {
        ColumnUse use;
        use.known = true;
        const std::string& name = names_[column];
        // Own-layout columns are checked first. In a file without a Text column, "title" instead
        // reaches the known names and becomes an Other labelled "Title", not the card title.
        if (ownColumns_ && (name == "title" || name == "text")) {
            use.field = name == "title" ? ContactField::Title : ContactField::Text;
            return use;
        }
        // csvRowOf fills Phone and E-mail from numbers and addresses found in the text, so reading
        // them back would add them twice.
        if (ownColumns_ && (name == "phone" || name == "e-mail")) {
            use.field = ContactField::Ignored;  // Quiddex's export derives them from the text
            return use;
        }
        for (const KnownName& known : kKnownNames) {
            if (known.name != name) continue;
            use.field = known.field;
            use.label = known.label;
            return use;
        }
        // A pair whose part pairUse does not read gets nullopt and falls through to the word tests
        // below.
        if (const auto pair = pairNameOf(name)) {
            if (auto paired = pairUse(*pair)) return *paired;
        }
        const std::vector<std::string_view> words = wordsOf(name);
        // E-mail words are tested before phone words. "E-mail Type" and "E-mail Display Name" are
        // set aside, and "Primary Email" is marked preferred.
        if (hasWord(words, {"e-mail", "email", "mail"})) {
            const bool aside = hasWord(words, {"type", "display"});
            use.field = aside ? ContactField::Ignored : ContactField::Email;
            use.preferred = !aside && hasWord(words, {"primary"});
            return use;
        }
        // One word is enough: a "Mobile" column is a phone even without "phone" in its name, and
        // its kind comes from phoneKindOf on the whole name.
        if (hasWord(words, {"phone", "telephone", "tel", "mobile", "cell", "fax", "pager"})) {
            use.field = ContactField::Phone;
            use.kind = phoneKindOf(name, PhoneKind::Other);
            use.preferred = hasWord(words, {"primary"});
            return use;
        }
        if (addressUse(name, use)) return use;
        // known stays false only here and for unread pair values. The reader's constructor refuses
        // a file whose columns all end this way.
        use.field = ContactField::Other;
        use.known = false;
        return use;
    }

private:
    // The first column with that normalised name, or -1.
    int indexOf(std::string_view name) const {
        const auto at = std::find(names_.begin(), names_.end(), name);
        return at == names_.end() ? -1 : static_cast<int>(at - names_.begin());
    }

    // Builds a sibling column's name, e.g. "phone 1" and "type" give "phone 1 - type".
    int pairedColumn(const PairName& pair, std::string_view part) const {
        return indexOf(std::string(pair.numbered) + " - " + std::string(part));
    }

    // A column of a numbered pair, or nothing when its part is not one read.
    std::optional<ColumnUse> pairUse(const PairName& pair) const {
        const std::string_view thing = pair.thing;
        const std::string_view part = pair.part;
        // A "label" part is treated the same as a "type" part.
        const bool isType = part == "type" || part == "label";
        const int type = pairedColumn(pair, "type");
        ColumnUse use;
        use.known = true;
        // A type column is skipped only when its value column exists; the value's typeColumn reads
        // it row by row.
        if (isType && pairedColumn(pair, "value") >= 0) {
            use.field = ContactField::Ignored;  // read with its value
            return use;
        }
        if (thing == "phone" && part == "value") {
            use.field = ContactField::Phone;
            use.typeColumn = type;
            return use;
        }
        if ((thing == "e-mail" || thing == "email") && part == "value") {
            use.field = ContactField::Email;
            use.typeColumn = type;
            return use;
        }
        // For an address pair, a formatted column wins: when "address 1 - formatted" exists,
        // "address 1 - city" and its siblings are skipped.
        if (thing == "address" && (isType || part == "formatted" || isAddressPart(part))) {
            // The formatted address is the whole one; its parts are read only without it.
            if (isType || (part != "formatted" && pairedColumn(pair, "formatted") >= 0)) {
                use.field = ContactField::Ignored;
                return use;
            }
            use.field = ContactField::Address;
            use.label = "Address";
            use.typeColumn = type;
            // Numbered addresses get groups from 100 up, apart from the 0 to 3 of addressUse. So
            // "address 1 - street" and "address 1 - city" join one line, and "address 2 - ..."
            // starts another.
            use.group = 100 + numberOf(pair.numbered);
            return use;
        }
        // An organisation pair's name, title and department map to fields; a type is skipped; any
        // other part returns nullopt for the word tests.
        if (thing == "organization" || thing == "organisation") {
            if (part == "name") use.field = ContactField::Organisation;
            else if (part == "title") use.field = ContactField::Other, use.label = "Job title";
            else if (part == "department") use.field = ContactField::Other, use.label = "Department";
            else if (isType) use.field = ContactField::Ignored;
            else return std::nullopt;
            return use;
        }
        if (thing == "website" && part == "value") {
            use.field = ContactField::Other;
            use.label = "Web";
            use.typeColumn = type;
            return use;
        }
        // Any other numbered pair's value, e.g. "relation 1 - value", is kept as unknown text
        // labelled by its header, with its kind from the type column.
        if (part == "value") {
            // Any other pair: the value labelled by its header and kind, as an unknown column is.
            use.field = ContactField::Other;
            use.typeColumn = type;
            use.known = false;
            return use;
        }
        if (isType) {
            use.field = ContactField::Ignored;  // a kind without its value
            return use;
        }
        return std::nullopt;
    }

    // The number of "address 12".
    static int numberOf(std::string_view numbered) {
        int n = 0;
        // Takes the digits after the last space, which pairNameOf has checked. The modulo keeps n
        // below 100000, so 100 + n cannot overflow; "address 12" gives 12.
        for (char c : numbered.substr(numbered.rfind(' ') + 1)) n = (n * 10 + (c - '0')) % 100000;
        return n;
    }

    static bool addressUse(std::string_view name, ColumnUse& use) {
        struct Kind {
            std::string_view prefix;
            int group;
            std::string_view label;
        };
        // Order matters: the empty prefix comes last, so a plain "city" lands in group 0 while
        // "home city" lands in group 1. "home address" is prefix "home " plus the part "address".
        constexpr Kind kinds[] = {{"home ", 1, "Home address"}, {"business ", 2, "Work address"},
                                  {"work ", 2, "Work address"}, {"other ", 3, "Address"},
                                  {"", 0, "Address"}};
        for (const Kind& kind : kinds) {
            if (!name.starts_with(kind.prefix) || !isAddressPart(name.substr(kind.prefix.size()))) continue;
            use.field = ContactField::Address;
            use.group = kind.group;
            use.label = kind.label;
            return true;
        }
        return false;
    }

    std::vector<std::string> names_;
    bool ownColumns_ = false;
};

// An address's lines on one line, joined by ", ".
void appendAddressLines(std::string& line, std::string_view value) {
    // Splits at CR and at LF, trims each piece and skips empty ones, so "1 Main St\r\nSpringfield"
    // adds "1 Main St, Springfield". The `<=` lets the piece after the last break be read, and
    // start passes the size to end the loop.
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view part = trimmed(value.substr(start, end - start));
        if (!part.empty()) {
            if (!line.empty()) line += ", ";
            line += part;
        }
        start = end + 1;
    }
}

// The values of a paired column: several of one kind come separated by " ::: ".
template <typename Each>
void forEachValue(std::string_view value, bool paired, Each each) {
    // Only a paired column is split. Example: "a ::: b" calls `each` with "a" and then "b",
    // untrimmed; an unpaired value goes whole.
    constexpr std::string_view separator = " ::: ";
    if (!paired) {
        each(value);
        return;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = value.find(separator, start);
        each(value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + separator.size();
    }
}

std::string labelOf(const ColumnUse& use) {
    // The header is trimmed but not normalised, so the label keeps the file's own case.
    return use.label.empty() ? std::string(trimmed(use.header)) : use.label;
}

// One row as a card: through ContactBuilder, or as it is for Quiddex's own Title and Text.
ContactCard cardOfRow(const ColumnMapping& mapping, const std::vector<std::string>& fields) {
    // title and text point into `fields`, and phones hold views into it, so every one of them is
    // read before `fields` can go.
    ContactBuilder builder;
    const std::string* title = nullptr;
    const std::string* text = nullptr;
    // The first of each single field goes to its place; another, different one to the text.
    std::string fullName, given, family, organisation, birthday;
    struct Address {
        int group;
        std::string label, line;
    };
    std::vector<Address> addresses;
    struct Phone {
        PhoneKind kind;
        std::string_view number;
        bool preferred;
    };
    std::vector<Phone> phones;

    // The first non-blank value of a single field sets it. A later different value goes into the
    // text under its column's label, and a repeat of the same value is dropped. Example: "Name"
    // "Ann" then "Full Name" "Ann B." sets Ann and adds "Ann B." labelled "Full Name".
    auto single = [&](std::string& seen, std::string_view value, const ColumnUse& use, auto set) {
        const std::string_view v = trimmed(value);
        if (seen.empty()) {
            seen = v;
            (builder.*set)(v);
        } else if (seen != v) {
            builder.addOther(labelOf(use), v);
        }
    };

    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& value = fields[i];
        if (i >= mapping.columns.size()) {
            // Fields past the header's columns go into the text as "Column N", counted from 1; the
            // sixth field of a five-column header is "Column 6".
            if (!blank(value)) builder.addOther("Column " + std::to_string(i + 1), value);
            continue;
        }
        const ColumnUse& use = mapping.columns[i];
        // Recorded before the blank test, so a blank Title or Text column is still found; the
        // checks after the loop ignore it when empty.
        if (use.field == ContactField::Title) title = &value;
        if (use.field == ContactField::Text) text = &value;
        if (blank(value)) continue;
        const bool paired = use.typeColumn >= 0;
        // In a row shorter than the header, the type column may be missing, and the type is then
        // empty.
        const std::string_view type = paired && static_cast<std::size_t>(use.typeColumn) < fields.size()
                                          ? trimmed(fields[static_cast<std::size_t>(use.typeColumn)])
                                          : std::string_view();
        // A type beginning with '*', as in "* Mobile", marks the value preferred; phoneKindOf
        // still reads "Mobile" from it.
        const bool preferred = use.preferred || type.starts_with('*');
        switch (use.field) {
            case ContactField::Title:
            case ContactField::Text:
            case ContactField::Ignored: break;
            case ContactField::FullName: single(fullName, value, use, &ContactBuilder::setFullName); break;
            case ContactField::GivenName: single(given, value, use, &ContactBuilder::setGivenName); break;
            case ContactField::FamilyName: single(family, value, use, &ContactBuilder::setFamilyName); break;
            case ContactField::Organisation:
                single(organisation, value, use, &ContactBuilder::setOrganisation);
                break;
            case ContactField::Birthday: single(birthday, value, use, &ContactBuilder::setBirthday); break;
            case ContactField::MiddleName:
            case ContactField::Other: {
                std::string label = labelOf(use);
                // Example: a website pair typed "Work" is labelled "Web (Work)".
                if (!type.empty()) label += " (" + std::string(type) + ")";
                builder.addOther(label, value);
                break;
            }
            case ContactField::Phone:
                forEachValue(value, paired, [&](std::string_view number) {
                    // A type column's kind overrides the kind read from the column's name.
                    phones.push_back({type.empty() ? use.kind : phoneKindOf(type, PhoneKind::Other), number, preferred});
                });
                break;
            case ContactField::Email:
                forEachValue(value, paired, [&](std::string_view address) { builder.addEmail(address, preferred); });
                break;
            case ContactField::Address: {
                // Columns of the same group build one address line, and its label is fixed by the
                // first column of the group that has a value.
                auto at = std::find_if(addresses.begin(), addresses.end(),
                                       [&](const Address& a) { return a.group == use.group; });
                if (at == addresses.end()) {
                    const std::string label = !type.empty()      ? addressLabelOf(type)
                                              : use.label.empty() ? std::string("Address")
                                                                  : use.label;
                    at = addresses.insert(addresses.end(), Address{use.group, label, {}});
                }
                forEachValue(value, paired, [&](std::string_view part) { appendAddressLines(at->line, part); });
                break;
            }
            case ContactField::Notes: builder.addNote(value); break;
        }
    }
    // Phones and addresses reach the builder only after every column has been read; an address
    // needs all of its group's columns first.
    for (const Phone& phone : phones) builder.addPhone(phone.kind, phone.number, phone.preferred);
    for (const Address& address : addresses) builder.addAddress(address.label, address.line);

    ContactCard card = builder.card();
    // A non-empty own Title replaces whatever title the builder made.
    if (title && !title->empty()) card.title = *title;
    // A non-empty own Text goes before any built text, joined to it by CRLF.
    if (text && !text->empty()) card.text = card.text.empty() ? *text : *text + "\r\n" + card.text;
    return card;
}

// "“a”, “b”, “c” and 9 more", each name cut short: for a message about a header.
std::string shortList(const std::vector<std::string>& names) {
    // Example: eight names show the first six, then " and 2 more". A name longer than 24
    // characters is cut there and ends in an ellipsis.
    constexpr std::size_t shown = 6, longest = 24;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
        if (i > 0) list += ", ";
        const std::string_view name = trimmed(names[i]);
        const std::string_view cut = unicode::firstCharacters(name, longest);
        list += "\"" + unicode::wellFormed(cut) + (cut.size() < name.size() ? "…" : "") + "\"";
    }
    if (names.size() > shown) list += " and " + std::to_string(names.size() - shown) + " more";
    return list;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The mapping

ColumnMapping mapColumns(const std::vector<std::string>& header) {
    const HeaderMatcher matcher(header);
    ColumnMapping mapping;
    mapping.columns.reserve(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        // Matching uses normalised names, while the raw header is kept in use.header for labels
        // and messages.
        ColumnUse use = matcher.useOf(i);
        use.header = header[i];
        mapping.columns.push_back(std::move(use));
    }
    return mapping;
}

std::string columnUseWords(const ColumnMapping& mapping, std::size_t column) {
    // Columns past the header: cardOfRow adds their values to the text as "Column N".
    if (column >= mapping.columns.size()) return "Added to the text";
    const ColumnUse& use = mapping.columns[column];
    // Names the column whose value gives this one's kind, when it has such a column within the
    // header.
    const std::string kindFrom =
        use.typeColumn >= 0 && static_cast<std::size_t>(use.typeColumn) < mapping.columns.size()
            ? " (kind from \"" + std::string(trimmed(mapping.columns[static_cast<std::size_t>(use.typeColumn)].header)) +
                  "\")"
            : std::string();
    switch (use.field) {
        case ContactField::Title: return "Card title";
        case ContactField::Text: return "Card text";
        case ContactField::FullName: return "Full name";
        case ContactField::GivenName: return "Given name";
        case ContactField::FamilyName: return "Family name";
        case ContactField::MiddleName: return labelOf(use) + ", added to the text";
        case ContactField::Organisation: return "Organisation";
        case ContactField::Phone:
            if (!kindFrom.empty()) return "Phone" + kindFrom;
            return use.kind == PhoneKind::Other ? std::string("Phone")
                                                : "Phone (" + std::string(phoneLabel(use.kind)) + ")";
        // A preferred e-mail is described without the kind note.
        case ContactField::Email: return use.preferred ? "E-mail (preferred)" : "E-mail" + kindFrom;
        case ContactField::Address: return (use.label.empty() ? std::string("Address") : use.label) + kindFrom;
        case ContactField::Birthday: return "Birthday";
        case ContactField::Notes: return "Notes";
        case ContactField::Other: return "Added to the text";
        case ContactField::Ignored: break;
    }
    // An ignored column that another used column takes its kind from is described as that kind,
    // e.g. "Phone 1 - Type" gives Kind of "Phone 1 - Value".
    for (const ColumnUse& other : mapping.columns) {
        if (other.typeColumn == static_cast<int>(column) && other.field != ContactField::Ignored)
            return "Kind of \"" + std::string(trimmed(other.header)) + "\"";
    }
    return "Not imported";
}

// ---------------------------------------------------------------------------------------------
// The parser: libcsv, fed a line at a time, its fields checked as they come

class CsvContactReader::Parser {
public:
    // Only the first problem is recorded: report and keep are reached only while problem_ is None,
    // and field and rowEnd do nothing after one.
    enum class Problem {
        None,
        NotUtf8,
        FieldTooLong,
        RowTooLong,
        TooManyFields,
        QuoteOutOfPlace,
        QuoteOpenAtEnd,
        Thrown,  // by a callback, and thrown again once the parser returns
    };

    Parser() {
        // Strict: a quote out of place is an error, not a field that runs on over the rest of the
        // file; and a quoted field open at the end is one too.
        if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
        // Blanks around an unquoted field are part of it (RFC 4180), as a card's title keeps them.
        csv_set_space_func(&parser_, [](unsigned char) { return 0; });
        // Growth of the field buffer beyond the bound is refused, and parse reports that as
        // FieldTooLong.
        csv_set_realloc_func(&parser_, boundedRealloc);
        // The step by which libcsv grows its field buffer.
        csv_set_blk_size(&parser_, 4096);
    }
    ~Parser() { csv_free(&parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Parses the bytes, which lie on line `line` of the file (a piece never goes past a LF).
    void parse(const char* bytes, std::size_t size, std::uint64_t line) {
        line_ = line;
        // csv_parse returns the bytes it consumed; fewer than `size` means it stopped on an error.
        const std::size_t parsed = csv_parse(&parser_, bytes, size, onField, onRowEnd, this);
        // An exception kept from a callback is thrown first, ahead of any parse error.
        rethrow();
        if (parsed != size && problem_ == Problem::None) {
            const int error = csv_error(&parser_);
            // Under CSV_STRICT a misplaced quote gives CSV_EPARSE. Any other error here comes from
            // a buffer growth that boundedRealloc refused.
            if (error == CSV_EPARSE) report(Problem::QuoteOutOfPlace, line);
            else report(Problem::FieldTooLong, fieldLine_);  // the field's buffer was refused
        }
    }

    void finish(std::uint64_t line) {
        line_ = line;
        // Flushes the last field and row when the file does not end in a line break. Under
        // CSV_STRICT_FINI a non-zero result means a quoted field was still open.
        const int finished = csv_fini(&parser_, onField, onRowEnd, this);
        rethrow();
        if (finished != 0 && problem_ == Problem::None) report(Problem::QuoteOpenAtEnd, fieldLine_);
    }

    std::deque<Row>& ready() { return ready_; }
    // A row read and done with: its room is used again for the rows to come, so that rows of
    // the same size cost no new memory.
    void recycle(Row&& row) {
        // Cleared strings keep their capacity. At most kMaxCsvFields spares are kept, which is the
        // most a row can take.
        for (std::string& field : row.fields) {
            if (spareFields_.size() == kMaxCsvFields) break;
            spareFields_.push_back(std::move(field));
            spareFields_.back().clear();
        }
        row.fields.clear();
        // The row's emptied vector is kept for rowEnd to reuse.
        spareRow_ = std::move(row);
    }
    Problem problem() const { return problem_; }
    std::uint64_t problemLine() const { return problemLine_; }

private:
    // The field buffer never grows much past the longest field taken.
    static void* boundedRealloc(void* buffer, std::size_t size) {
        // Returning null makes csv_parse fail, since the field could only grow past the bound.
        return size > kMaxCsvFieldBytes + kBlockBytes ? nullptr : std::realloc(buffer, size);
    }

    // No exception may pass through the C library: one is kept, and thrown once it returns.
    static void onField(void* bytes, std::size_t size, void* self) {
        auto* parser = static_cast<Parser*>(self);
        try {
            // An empty field is passed as "", so the library's pointer is never used with size
            // zero.
            parser->field(size ? static_cast<const char*>(bytes) : "", size);
        } catch (...) {
            parser->keep(std::current_exception());
        }
    }
    static void onRowEnd(int, void* self) {
        auto* parser = static_cast<Parser*>(self);
        try {
            parser->rowEnd();
        } catch (...) {
            parser->keep(std::current_exception());
        }
    }
    void keep(std::exception_ptr error) {
        // The first exception is kept and later ones are dropped. Problem::Thrown stops field and
        // rowEnd from doing more.
        if (!thrown_) thrown_ = error;
        if (problem_ == Problem::None) problem_ = Problem::Thrown;
    }
    void rethrow() {
        // Cleared as it is thrown, so the same exception is not thrown a second time.
        if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    }

    void field(const char* bytes, std::size_t size) {
        if (problem_ != Problem::None) return;
        const std::string_view value(bytes, size);
        // A row's line is where its first field began, which matters for quoted fields spanning
        // several lines.
        if (row_.fields.empty()) row_.line = fieldLine_;
        // Counts every field's bytes, so the row bound covers the sum of fields that are each
        // within the field bound.
        rowBytes_ += size;
        if (size > kMaxCsvFieldBytes) return report(Problem::FieldTooLong, fieldLine_);
        if (rowBytes_ > kMaxCsvRowBytes) return report(Problem::RowTooLong, row_.line);
        // Checked before adding, so a row of exactly kMaxCsvFields fields passes and one field
        // more is refused.
        if (row_.fields.size() == kMaxCsvFields) return report(Problem::TooManyFields, row_.line);
        // The reported line is that of the malformed sequence itself: the field's first line plus
        // the line breaks before it.
        if (!textscan::isUtf8(value)) return report(Problem::NotUtf8, fieldLine_ + linesBeforeMalformed(value));
        if (spareFields_.empty()) {
            row_.fields.emplace_back(value);
        } else {
            row_.fields.push_back(std::move(spareFields_.back()));
            spareFields_.pop_back();
            row_.fields.back().assign(value);
        }
        // The next field starts on the line of the bytes now being parsed.
        fieldLine_ = line_;
    }

    void rowEnd() {
        if (problem_ != Problem::None) return;
        ready_.push_back(std::move(row_));
        // The row taken by recycle is reused, keeping its capacity.
        row_ = std::move(spareRow_);
        row_.fields.clear();
        row_.line = 0;
        rowBytes_ = 0;
        // A row ends at a line break, and parse is never handed bytes past one, so the next field
        // starts on the next line.
        fieldLine_ = line_ + 1;
    }

    void report(Problem problem, std::uint64_t line) {
        problem_ = problem;
        problemLine_ = line;
    }

    // How many line breaks a field holds before its first malformed sequence.
    static std::uint64_t linesBeforeMalformed(std::string_view value) {
        std::uint64_t lines = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = value.find('\n', start);
            // Each line piece is checked in turn. The count stops at the first ill-formed piece,
            // or at the last piece (npos takes the rest). Example: a field whose third line holds
            // the bad bytes gives 2.
            if (!unicode::isWellFormed(value.substr(start, end - start)) || end == std::string_view::npos) return lines;
            ++lines;
            start = end + 1;
        }
    }

    csv_parser parser_{};
    Row row_;
    // Bytes of the fields of the row being built.
    std::size_t rowBytes_ = 0;
    // Rows complete and not yet taken by nextRow, oldest first.
    std::deque<Row> ready_;
    Row spareRow_;
    std::vector<std::string> spareFields_;
    std::uint64_t line_ = 1;       // of the bytes being parsed
    std::uint64_t fieldLine_ = 1;  // where the field being parsed began
    Problem problem_ = Problem::None;
    // The line reported with problem_.
    std::uint64_t problemLine_ = 0;
    std::exception_ptr thrown_;
};

// ---------------------------------------------------------------------------------------------
// The reader

CsvContactReader::CsvContactReader(const std::filesystem::path& file)
    : path_(file), parser_(std::make_unique<Parser>()), block_(kBlockBytes) {
    try {
        // Not blocking: opening a pipe with no writer would otherwise wait for one.
        file_ = File::open(file, O_RDONLY | O_NONBLOCK);
        // The type is checked after opening, on the opened file itself.
        const struct stat status = file_.status();
        const mode_t type = status.st_mode & S_IFMT;
        if (type == S_IFDIR) throw ContactFileError(file.string() + " is a folder, not a CSV file of contacts.");
        if (type != S_IFREG)
            throw ContactFileError(file.string() + " is not a regular file (a pipe or a device), so it is no CSV file.");
        // Bytes in all, for ReadProgress.
        bytesTotal_ = static_cast<std::uint64_t>(status.st_size);
        // The first block is read now so that its first bytes can be checked for an encoding mark.
        blockEnd_ = file_.read(block_.data(), block_.size());
    } catch (const FileError& error) {
        throw ContactFileError(error.what());
    }
    const std::string_view start(block_.data(), blockEnd_);
    // Both UTF-16 byte-order marks are refused with a message.
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        throw ContactFileError(path_.string() +
                               " is in UTF-16, not in UTF-8: save it as a CSV file in UTF-8 and import that.");
    }
    // A UTF-8 byte-order mark is skipped, and counted as read.
    if (start.starts_with(kUtf8ByteOrderMark)) blockStart_ = bytesRead_ = kUtf8ByteOrderMark.size();

    Row header;
    // Only a file with no row at all is empty; a blank first line gives a header of blank names
    // and fails below instead.
    if (!nextRow(header)) throw ContactFileError(path_.string() + " is empty: it holds no contacts.");
    header_ = std::move(header.fields);
    mapping_ = mapColumns(header_);
    // The file is refused only when no column at all is known. The checks that follow pick the
    // most telling message.
    if (std::none_of(mapping_.columns.begin(), mapping_.columns.end(), [](const ColumnUse& use) { return use.known; })) {
        if (std::all_of(header_.begin(), header_.end(), [](const std::string& h) { return blank(h); }))
            throw ContactFileError(path_.string() + " is not a CSV file of contacts: its first line names no columns.");
        // One column whose name holds a semicolon or tab means the file uses another separator.
        if (header_.size() == 1 && header_.front().find_first_of(";\t") != std::string::npos) {
            throw ContactFileError(path_.string() +
                                   " is not a CSV file of contacts: its columns are separated by semicolons or tabs, "
                                   "not commas. Save it as a CSV file with commas and import that.");
        }
        throw ContactFileError(path_.string() +
                               " is not a CSV file of contacts: its first line must name the columns, and none of "
                               "its columns is one address books use (it has " +
                               shortList(header_) + ").");
    }
}

CsvContactReader::~CsvContactReader() = default;

std::optional<ContactCard> CsvContactReader::next() {
    while (nextRow(row_)) {
        // Rows with every field empty, such as ",,,", are skipped.
        if (std::all_of(row_.fields.begin(), row_.fields.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        ContactCard card = cardOfRow(mapping_, row_.fields);
        // A row that gives neither title nor text, for instance one of ignored columns only, is
        // skipped.
        if (!card.title.empty() || !card.text.empty()) return card;
    }
    return std::nullopt;
}

bool CsvContactReader::nextRow(Row& row) {
    std::deque<Row>& ready = parser_->ready();
    // Feeds line pieces until a row is ready, a problem is recorded, or feed returns false after
    // the end.
    while (ready.empty() && parser_->problem() == Parser::Problem::None && feed()) {
    }
    // A problem throws even when rows are still waiting in ready. fail always throws, so the cases
    // do not fall through.
    if (parser_->problem() != Parser::Problem::None) {
        const std::uint64_t line = parser_->problemLine();
        switch (parser_->problem()) {
            case Parser::Problem::NotUtf8:
                fail(line, "the text is not UTF-8. Save the file as a CSV file in UTF-8 and import that.");
            case Parser::Problem::FieldTooLong:
                fail(line, "a field is longer than " + std::to_string(kMaxCsvFieldBytes >> 20) +
                               " MiB, more than any contact holds.");
            case Parser::Problem::RowTooLong:
                fail(line, "a row is longer than " + std::to_string(kMaxCsvRowBytes >> 20) +
                               " MiB, more than any contact holds.");
            case Parser::Problem::TooManyFields:
                fail(line, "a row has more than " + std::to_string(kMaxCsvFields) + " fields.");
            case Parser::Problem::QuoteOutOfPlace:
                fail(line, "a quote is out of place: a field that holds a quote must be in quotes, its quotes "
                           "doubled, and nothing may follow a quoted field but a comma or the line's end.");
            case Parser::Problem::QuoteOpenAtEnd:
                fail(line, "a quoted field begins here and is not closed before the end of the file.");
            // Thrown: its exception has already left parse or finish.
            case Parser::Problem::Thrown:
            case Parser::Problem::None: break;
        }
    }
    if (ready.empty()) return false;
    // The caller's previous row is handed back to the parser before it is overwritten.
    parser_->recycle(std::move(row));
    row = std::move(ready.front());
    ready.pop_front();
    return true;
}

bool CsvContactReader::feed() {
    // Once finish has run, nothing more comes.
    if (atEnd_) return false;
    if (blockStart_ == blockEnd_) {
        try {
            blockStart_ = 0;
            blockEnd_ = file_.read(block_.data(), block_.size());
        } catch (const FileError& error) {
            throw ContactFileError(error.what());
        }
        // A read of zero bytes is the end. finish flushes a last row without a line break, and
        // true lets nextRow look at ready again.
        if (blockEnd_ == 0) {
            atEnd_ = true;
            parser_->finish(line_);
            return true;
        }
    }
    // A line at a time, so that the parser's callbacks know the line they are on.
    const char* piece = block_.data() + blockStart_;
    const std::size_t left = blockEnd_ - blockStart_;
    // The piece runs to and includes the next LF, or to the block's end when the line goes on into
    // the next block.
    const void* lineEnd = std::memchr(piece, '\n', left);
    const std::size_t size = lineEnd ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - piece) + 1 : left;
    // Checked per piece before parsing, so the line reported is the one holding the zero byte.
    if (std::memchr(piece, '\0', size)) {
        throw ContactFileError(path_.string() + " is not a CSV file of contacts: line " + std::to_string(line_) +
                               " holds a zero byte, as binary files do.");
    }
    parser_->parse(piece, size, line_);
    blockStart_ += size;
    bytesRead_ += size;
    // The line count moves on only when the piece ended at a LF; a line split across blocks keeps
    // its number.
    if (lineEnd) ++line_;
    return true;
}

void CsvContactReader::fail(std::uint64_t line, const std::string& what) const {
    throw ContactFileError(path_.string() + ", line " + std::to_string(line) + ": " + what);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Quoted when RFC 4180 needs it, and when the field starts or ends with a blank or tab, which
// spreadsheets trim from an unquoted field.
void appendField(std::string& row, std::string_view value) {
    // Such blanks would be trimmed by spreadsheets, and quoting keeps them.
    const bool edgeBlank = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                              value.back() == ' ' || value.back() == '\t');
    const bool special = std::any_of(value.begin(), value.end(),
                                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    // Most fields need no quotes and are copied as they are.
    if (!edgeBlank && !special) {
        row += value;
        return;
    }
    row += '"';
    // Each quote doubled: the text up to and with it, and the quote once more.
    for (std::size_t from = 0; from < value.size();) {
        const std::size_t quote = value.find('"', from);
        const std::size_t end = quote == std::string_view::npos ? value.size() : quote + 1;
        row.append(value.data() + from, end - from);
        if (quote != std::string_view::npos) row += '"';
        from = end;
    }
    row += '"';
}

}  // namespace

// Its Title and Text columns make HeaderMatcher read an exported file back in the program's own
// layout.
std::string csvHeaderLine() { return "Title,Text,Phone,E-mail\r\n"; }

std::string csvRowOf(std::string_view title, std::string_view text) {
    const std::vector<std::string> phones = phoneNumbersIn(text);
    const std::vector<std::string> emails = emailAddressesIn(text);
    // Only the first phone number and first e-mail address found in the text fill their columns;
    // each column is empty when none is found.
    const std::string_view phone = phones.empty() ? std::string_view() : phones.front();
    const std::string_view email = emails.empty() ? std::string_view() : emails.front();
    std::string row;
    // Room for the fields, their quotes and a few doubled quotes.
    row.reserve(title.size() + text.size() + phone.size() + email.size() + 32);
    appendField(row, title);
    row += ',';
    appendField(row, text);
    row += ',';
    appendField(row, phone);
    row += ',';
    appendField(row, email);
    // Rows end in CRLF, as RFC 4180 has them.
    row += "\r\n";
    return row;
}

}  // namespace quiddex
