/*
 * Turns each BEGIN:VCARD to END:VCARD stretch of the lines from VCardLines into a ContactCard.
 * next() finds the BEGIN line, readProperties gathers the card's recognised properties through
 * keep, and cardOfValues builds the card from them; a card that gives the builder nothing is
 * passed over. keep stores each kept value's group and UTF-8 text back to back in one string,
 * kept_, with Value entries holding offsets into it, and adds a cost per field so that an
 * oversized card fails. Values are unescaped into scratch strings that the next use overwrites, so
 * a view from one holds only until that string is reused. Every problem stops the reading with a
 * ContactFileError that names the file and, where known, the line.
 */
#include "contacts/VCardReader.h"

#include "cardstore/CodePage.h"
#include "contacts/TextScan.h"
#include "contacts/VCardProperty.h"
#include "contacts/VCardWriter.h"

#include <algorithm>
#include <cstring>

namespace quiddex {
namespace {

using vcard::equalsIgnoringCase;

// The most text one vCard may keep: far more than a card holds, little for memory.
constexpr std::size_t kMaxContactBytes = 4 * kMaxVCardLine;
// What each field costs besides its text counts too: a million tiny fields are no contact.
constexpr std::size_t kCostOfAField = 80;

std::string_view trimmed(std::string_view s) { return textscan::trimBlanks(s); }

bool isBlankLine(std::string_view line) { return trimmed(line).empty(); }

// Case is ignored on both sides and blanks around VCARD are allowed, so "begin: vcard " counts as
// BEGIN.
bool isMarker(const vcard::Property& property, std::string_view marker) {
    return equalsIgnoringCase(property.name, marker) && equalsIgnoringCase(trimmed(property.value), "VCARD");
}

std::string_view withoutScheme(std::string_view value, std::string_view scheme) {
    value = trimmed(value);
    // The scheme is stripped only when something follows it: "tel:+1 555 0100" gives "+1 555
    // 0100".
    if (value.size() > scheme.size() && equalsIgnoringCase(value.substr(0, scheme.size()), scheme))
        value.remove_prefix(scheme.size());
    return value;
}

// The value with its escapes undone: the value itself when it has none, else its copy in
// `scratch`, which it overwrites.
std::string_view unescapedInto(std::string& scratch, std::string_view value) {
    // Without a backslash the value itself comes back, with no copy; either way the result must be
    // used before scratch is written again.
    if (std::find(value.begin(), value.end(), '\\') == value.end()) return value;
    scratch.clear();
    vcard::appendUnescaped(scratch, value);
    return scratch;
}

// A label an address book chose from its own list is written "_$!<Mobile>!$_".
std::string_view plainLabel(std::string_view label) {
    label = trimmed(label);
    // A size above 8 leaves at least one character between the markers.
    if (label.size() > 8 && label.substr(0, 4) == "_$!<" && label.substr(label.size() - 4) == ">!$_")
        label = label.substr(4, label.size() - 8);
    return label;
}

bool containsIgnoringCase(std::string_view text, std::string_view word) {
    // An empty word matches at once; callers pass only fixed words.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (equalsIgnoringCase(text.substr(i, word.size()), word)) return true;
    return false;
}

PhoneKind phoneKind(unsigned types, std::string_view label) {
    using P = vcard::Params;
    // A label outranks the type bits, and the order settles mixes: label "Home Fax" gives Fax, and
    // types Cell and Work with no label give Mobile.
    if (containsIgnoringCase(label, "fax")) return PhoneKind::Fax;
    if (containsIgnoringCase(label, "pager")) return PhoneKind::Pager;
    if (containsIgnoringCase(label, "mobile") || containsIgnoringCase(label, "cell")) return PhoneKind::Mobile;
    if (containsIgnoringCase(label, "home")) return PhoneKind::Home;
    if (containsIgnoringCase(label, "work")) return PhoneKind::Work;
    if (types & P::Fax) return PhoneKind::Fax;
    if (types & P::Pager) return PhoneKind::Pager;
    if (types & P::Cell) return PhoneKind::Mobile;
    if (types & P::Home) return PhoneKind::Home;
    if (types & P::Work) return PhoneKind::Work;
    return PhoneKind::Other;
}

std::string_view addressLabel(unsigned types, std::string_view label) {
    // Home, Work and Other written as labels get the same names as the type words; any other
    // non-empty label is shown as written.
    if (equalsIgnoringCase(label, "Home")) return "Home address";
    if (equalsIgnoringCase(label, "Work")) return "Work address";
    if (equalsIgnoringCase(label, "Other")) return "Address";
    if (!label.empty()) return label;
    // Home wins when both bits are set.
    if (types & vcard::Params::Home) return "Home address";
    if (types & vcard::Params::Work) return "Work address";
    return "Address";
}

}  // namespace

VCardReader::VCardReader(const std::filesystem::path& file) : lines_(file) {}

void VCardReader::fail(const std::string& sentence) const { throw ContactFileError(sentence); }

std::optional<ContactCard> VCardReader::next() {
    for (;;) {
        const std::optional<std::string_view> line = lines_.next();
        if (!line) return std::nullopt;
        // Blank lines between cards are allowed.
        if (isBlankLine(*line)) continue;
        const vcard::Property* property = lines_.property();
        // A zero byte disqualifies even a BEGIN line, so a binary file fails on its first line.
        if (!property || !isMarker(*property, "BEGIN") || lines_.holdsZeroByte()) {
            // Only the first non-blank line gets the not-a-vCard message; later stray lines are
            // named by number.
            if (firstLine_) fail(lines_.path().string() + " is not a vCard file: it does not begin with BEGIN:VCARD.");
            fail("Line " + std::to_string(lines_.lineNumber()) + " of " + lines_.path().string() +
                 " is outside any vCard: each vCard begins with BEGIN:VCARD and ends with END:VCARD.");
        }
        firstLine_ = false;
        readProperties(lines_.lineNumber());
        // A card that yields nothing, such as one with only unrecognised properties, leads on to
        // the next BEGIN.
        if (std::optional<ContactCard> card = cardOfValues()) return card;
    }
}

void VCardReader::readProperties(std::uint64_t beginLine) {
    // Per-card state; strictUtf8_ starts lax, so properties before VERSION may fall back to the
    // Western code page.
    values_.clear();
    kept_.clear();
    keptBytes_ = 0;
    strictUtf8_ = false;
    for (;;) {
        const std::optional<std::string_view> line = lines_.next();
        if (!line) {
            fail(lines_.path().string() + " ends inside the vCard that begins on line " + std::to_string(beginLine) +
                 ", before its END:VCARD: the file may have been cut short.");
        }
        if (isBlankLine(*line)) continue;
        if (lines_.holdsZeroByte()) {
            fail("Line " + std::to_string(lines_.lineNumber()) + " of " + lines_.path().string() +
                 " holds binary data, which no vCard may.");
        }
        // A line without a colon is no property: a writer's slip, passed over.
        const vcard::Property* property = lines_.property();
        if (!property) continue;
        if (isMarker(*property, "END")) return;
        // A nested BEGIN is consumed with its whole body; its properties never reach keep.
        if (isMarker(*property, "BEGIN")) skipNested(beginLine);
        else keep(*property);
        // Checked after each property, so a card fails as soon as its cost passes 4 MB; at 80 per
        // field, about 52,000 empty ungrouped fields are enough.
        if (keptBytes_ > kMaxContactBytes) {
            fail("The vCard that begins on line " + std::to_string(beginLine) + " of " + lines_.path().string() +
                 " holds more than " + std::to_string(kMaxContactBytes >> 20) + " MB of text, more than a contact can.");
        }
    }
}

// A vCard within a vCard (2.1's AGENT) is another person: passed over whole, however deep.
void VCardReader::skipNested(std::uint64_t beginLine) {
    // Nesting is counted so that an END inside a deeper card does not end the outer skip; lines
    // without a colon are ignored here too.
    std::uint64_t depth = 1;
    while (depth > 0) {
        const std::optional<std::string_view> line = lines_.next();
        if (!line) {
            fail(lines_.path().string() + " ends inside the vCard that begins on line " + std::to_string(beginLine) +
                 ", before its END:VCARD: the file may have been cut short.");
        }
        const vcard::Property* property = lines_.property();
        if (!property) continue;
        if (isMarker(*property, "BEGIN")) ++depth;
        else if (isMarker(*property, "END")) --depth;
    }
}

void VCardReader::keep(const vcard::Property& property) {
    struct Name {
        std::string_view name;
        Field field;
    };
    // Properties not listed are dropped. X-ABLABEL and PRODID give no field of their own, and the
    // X-QUIDDEX pair matters only on the exact-value path.
    static constexpr Name kFields[] = {
        {"N", Field::FamilyAndGiven}, {"FN", Field::FullName},      {"ORG", Field::Organisation},
        {"TEL", Field::Phone},        {"EMAIL", Field::Email},      {"ADR", Field::Address},
        {"BDAY", Field::Birthday},    {"NOTE", Field::Note},        {"URL", Field::Web},
        {"TITLE", Field::JobTitle},   {"NICKNAME", Field::Nickname}, {"X-ABLABEL", Field::Label},
        {"PRODID", Field::ProductId}, {"X-QUIDDEX-TITLE", Field::QuiddexTitle},
        {"X-QUIDDEX-TEXT", Field::QuiddexText},
    };
    if (equalsIgnoringCase(property.name, "VERSION")) {
        // Any version but exactly "2.1" makes unlabelled text that is not UTF-8 an error instead
        // of reading it as Windows-1252; it affects only the properties after it.
        strictUtf8_ = trimmed(property.value) != "2.1";
        return;
    }
    const Name* known = nullptr;
    for (const Name& name : kFields) {
        if (equalsIgnoringCase(property.name, name.name)) {
            known = &name;
            break;
        }
    }
    if (!known) return;

    const vcard::Params& params = lines_.params();
    // Binary values arrive with their header only; leaving them out keeps them from becoming empty
    // fields.
    if (params.binary) return;
    std::string_view raw = property.value;
    // Decoded into scratch_, which the next quoted-printable property overwrites; raw is used up
    // before then.
    if (params.quotedPrintable) {
        vcard::decodeQuotedPrintable(raw, scratch_);
        raw = scratch_;
    }
    // Group and text are stored back to back and recorded by offset rather than by view, since
    // kept_ may move as it grows.
    const std::size_t groupStart = kept_.size();
    kept_ += property.group;
    const std::size_t textStart = kept_.size();
    bool valid = true;
    if (!params.charset.empty()) {
        valid = vcard::appendUtf8(kept_, raw, params.charset);
        // With a known set, a failure means the bytes break that set; with an unknown set the
        // label itself is the problem and gets its own message.
        if (!valid && !vcard::isKnownCharset(params.charset)) {
            fail("Line " + std::to_string(lines_.lineNumber()) + " of " + lines_.path().string() +
                 " is written in the character set " + std::string(params.charset) +
                 ", which Quiddex cannot read. Save the file as UTF-8 to import it.");
        }
    } else if (textscan::isUtf8(raw)) {
        kept_ += raw;
    } else if (!strictUtf8_) {
        // 2.1 names no character set as often as not; what is not UTF-8 is the Western code page.
        kept_ += CodePage::get(1252).toUtf8(raw);
    } else {
        valid = false;
    }
    if (!valid) {
        fail("Line " + std::to_string(lines_.lineNumber()) + " of " + lines_.path().string() +
             " holds text that is not valid " + (params.charset.empty() ? "UTF-8" : std::string(params.charset)) +
             ".");
    }
    const std::size_t textSize = kept_.size() - textStart;
    // The flat cost makes tiny fields count: group "item1" with 12 bytes of text adds 5 + 12 + 80
    // = 97.
    keptBytes_ += textSize + property.group.size() + kCostOfAField;
    values_.push_back({known->field, params.types, params.preferred, groupStart, property.group.size(), textStart,
                       textSize});
}

std::string_view VCardReader::labelOfGroup(std::string_view group) const {
    // Ungrouped values have no label; for a group, the first X-ABLABEL of the same group, compared
    // without case, wins.
    if (group.empty()) return {};
    for (const Value& value : values_)
        if (value.field == Field::Label && equalsIgnoringCase(groupOf(value), group)) return plainLabel(textOf(value));
    return {};
}

std::string_view VCardReader::joinedComponents(std::string_view value) {
    joined_.clear();
    for (std::size_t start = 0;;) {
        const std::size_t end = vcard::componentEnd(value, start);
        // Each component is unescaped on its own, so an escaped ';' never splits it.
        const std::string_view part = trimmed(unescapedInto(unescaped_, value.substr(start, end - start)));
        // Empty components are dropped: ADR ";;1 Main St;Town;;12345;" gives "1 Main St, Town,
        // 12345".
        if (!part.empty()) {
            if (!joined_.empty()) joined_ += ", ";
            joined_ += part;
        }
        // The result is a view into joined_, valid until the next call.
        if (end == value.size()) return joined_;
        start = end + 1;
    }
}

std::optional<ContactCard> VCardReader::cardOfValues() {
    for (const Value& value : values_)
        if (value.field == Field::ProductId && isQuiddexProductId(textOf(value))) return quiddexCard();

    ContactBuilder builder;
    for (const Value& value : values_) {
        const std::string_view text = textOf(value);
        switch (value.field) {
            case Field::FamilyAndGiven: {
                // Only the first two components of N are used: "Doe;John;Q.;Dr.;" gives family Doe
                // and given John.
                const std::size_t familyEnd = vcard::componentEnd(text, 0);
                builder.setFamilyName(unescapedInto(unescaped_, text.substr(0, familyEnd)));
                if (familyEnd < text.size()) {
                    const std::size_t givenEnd = vcard::componentEnd(text, familyEnd + 1);
                    const std::string_view given = text.substr(familyEnd + 1, givenEnd - familyEnd - 1);
                    builder.setGivenName(unescapedInto(unescaped_, given));
                }
                break;
            }
            case Field::FullName: builder.setFullName(unescapedInto(unescaped_, text)); break;
            case Field::Organisation: builder.setOrganisation(joinedComponents(text)); break;
            case Field::Phone:
                // The label of the value's group decides the kind before its TYPE bits do.
                builder.addPhone(phoneKind(value.types, labelOfGroup(groupOf(value))),
                                 withoutScheme(unescapedInto(unescaped_, text), "tel:"), value.preferred);
                break;
            case Field::Email:
                builder.addEmail(withoutScheme(unescapedInto(unescaped_, text), "mailto:"), value.preferred);
                break;
            case Field::Address:
                // The label goes into label_ because joinedComponents overwrites unescaped_ while
                // the same call's arguments are built, in an order that is not fixed.
                builder.addAddress(addressLabel(value.types, unescapedInto(label_, labelOfGroup(groupOf(value)))),
                                   joinedComponents(text));
                break;
            case Field::Birthday: builder.setBirthday(unescapedInto(unescaped_, text)); break;
            case Field::Note: builder.addNote(unescapedInto(unescaped_, text)); break;
            case Field::Web: builder.addOther("Web", unescapedInto(unescaped_, text)); break;
            case Field::JobTitle: builder.addOther("Job title", unescapedInto(unescaped_, text)); break;
            case Field::Nickname: builder.addOther("Nickname", unescapedInto(unescaped_, text)); break;
            case Field::Label:
            // These are read only through labelOfGroup or the exact-value path.
            case Field::ProductId:
            case Field::QuiddexTitle:
            case Field::QuiddexText: break;
        }
    }
    // Empty means the builder got nothing; next() then moves on to the following card.
    if (builder.empty()) return std::nullopt;
    return builder.card();
}

// Title and text exactly as Quiddex wrote them: the exact values where there are any, else FN
// and NOTE with their escapes undone and "\n" the card's CR LF.
ContactCard VCardReader::quiddexCard() const {
    const Value *fullName = nullptr, *note = nullptr, *exactTitle = nullptr, *exactText = nullptr;
    for (const Value& value : values_) {
        // The first value of each kind wins; later duplicates are ignored.
        const Value** slot = value.field == Field::FullName       ? &fullName
                             : value.field == Field::Note         ? &note
                             : value.field == Field::QuiddexTitle ? &exactTitle
                             : value.field == Field::QuiddexText  ? &exactText
                                                                  : nullptr;
        if (slot && !*slot) *slot = &value;
    }
    ContactCard card;
    // An exact value wins over its FN or NOTE; in the fallback each \n becomes CR LF.
    if (exactTitle) card.title = bytesOfExactValue(textOf(*exactTitle));
    else if (fullName) card.title = vcard::unescaped(textOf(*fullName), "\r\n");
    if (exactText) card.text = bytesOfExactValue(textOf(*exactText));
    else if (note) card.text = vcard::unescaped(textOf(*note), "\r\n");
    return card;
}

}  // namespace quiddex
