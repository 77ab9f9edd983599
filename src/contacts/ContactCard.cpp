/*
 * Turns contact fields into a card and finds phone numbers and e-mail addresses in card text.
 * ContactBuilder's setters and adders clean each value as it arrives and drop empty values. card()
 * then builds the title and the CR LF separated lines from the stored fields in a fixed order,
 * whatever order the calls came in. phoneNumbersIn and emailAddressesIn each walk any text once
 * from left to right and return what they find in that order.
 */
#include "contacts/ContactCard.h"

#include <algorithm>
#include <cctype>

namespace quiddex {
namespace {

// Fewer digits make a postcode, a year or a house number more often than a phone number.
constexpr int kLeastPhoneDigits = 6;

// Only these four count as blanks here; a form feed or vertical tab stays an ordinary character.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// One line of a card: line breaks and tabs become single blanks.
std::string oneLine(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    // Most values hold no line break, tab or run of blanks: taken as they are.
    bool plain = true;
    // On the fast path, a value with no tab, CR, LF or two blanks in a row is returned trimmed but
    // otherwise as given.
    for (std::size_t i = 0; plain && i < s.size(); ++i) {
        const char c = s[i];
        plain = c != '\t' && c != '\r' && c != '\n' && !(c == ' ' && i + 1 < s.size() && s[i + 1] == ' ');
    }
    if (plain) return std::string(s);
    std::string out;
    out.reserve(s.size());
    bool blank = false;
    // Each run of blanks becomes one blank, written only before the next non-blank character, so
    // "a\r\n\tb" becomes "a b".
    for (char c : trimmed(s)) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

void appendLine(std::string& text, std::string_view label, std::string_view value) {
    if (!text.empty()) text += "\r\n";
    text += label;
    text += ": ";
    text += value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "1980-04-02", "02.04.1980", "2/4/1980": three groups of digits split by one mark, a year of
// four digits first or last, the others of one or two.
bool looksLikeDate(std::string_view run) {
    // groups holds the length of each run of digits between marks. An empty run has length 0 and
    // fails the day test, so "1980--02" is no date.
    std::vector<std::size_t> groups;
    char mark = 0;
    std::size_t length = 0;
    for (char c : run) {
        if (isDigit(c)) {
            ++length;
            continue;
        }
        if (c != '-' && c != '.' && c != '/') return false;
        if (mark && c != mark) return false;
        mark = c;
        groups.push_back(length);
        length = 0;
    }
    groups.push_back(length);
    if (groups.size() != 3) return false;
    auto day = [](std::size_t n) { return n == 1 || n == 2; };
    // For "02.04.1980" the groups are 2, 2, 4 and the second case holds. For "123-45-6789" they
    // are 3, 2, 4 and neither case holds.
    return (groups[0] == 4 && day(groups[1]) && day(groups[2])) || (day(groups[0]) && day(groups[1]) && groups[2] == 4);
}

}  // namespace

std::string_view phoneLabel(PhoneKind kind) {
    switch (kind) {
        case PhoneKind::Mobile: return "Mobile";
        case PhoneKind::Home: return "Home";
        case PhoneKind::Work: return "Work";
        case PhoneKind::Fax: return "Fax";
        case PhoneKind::Pager: return "Pager";
        case PhoneKind::Other: break;
    }
    return "Phone";
}

void ContactBuilder::setFamilyName(std::string_view name) { family_ = oneLine(name); }
void ContactBuilder::setGivenName(std::string_view name) { given_ = oneLine(name); }
void ContactBuilder::setFullName(std::string_view name) { fullName_ = oneLine(name); }
void ContactBuilder::setOrganisation(std::string_view name) { organisation_ = oneLine(name); }
void ContactBuilder::setBirthday(std::string_view date) { birthday_ = oneLine(date); }

void ContactBuilder::addPhone(PhoneKind kind, std::string_view number, bool preferred) {
    std::string value = oneLine(number);
    if (value.empty()) return;
    // Only the first number added as preferred takes the first line. Its index stays valid because
    // phones_ is only ever appended to.
    if (preferred && !hasPreferredPhone_) {
        preferredPhone_ = phones_.size();
        hasPreferredPhone_ = true;
    }
    phones_.push_back({kind, std::move(value)});
}

void ContactBuilder::addEmail(std::string_view address, bool preferred) {
    std::string value = oneLine(address);
    if (value.empty()) return;
    // A preferred address goes to the front, so when several are preferred, the last one added
    // comes first.
    if (preferred) emails_.insert(emails_.begin(), std::move(value));
    else emails_.push_back(std::move(value));
}

void ContactBuilder::addAddress(std::string_view label, std::string_view address) {
    std::string value = oneLine(address);
    if (!value.empty()) addresses_.push_back({std::string(label.empty() ? "Address" : label), std::move(value)});
}

void ContactBuilder::addNote(std::string_view note) {
    std::string value = trimmed(note);
    if (!value.empty()) notes_.push_back(std::move(value));
}

void ContactBuilder::addOther(std::string_view label, std::string_view value) {
    std::string line = oneLine(value);
    if (!line.empty()) others_.push_back({std::string(label), std::move(line)});
}

bool ContactBuilder::empty() const {
    return family_.empty() && given_.empty() && fullName_.empty() && organisation_.empty() && birthday_.empty() &&
           phones_.empty() && emails_.empty() && addresses_.empty() && others_.empty() && notes_.empty();
}

ContactCard ContactBuilder::card() const {
    ContactCard card;
    // Family "Smith" and given "Ann" give "Smith, Ann". With only one name part, the title is that
    // part alone, because the other is empty. With none of these fields, the title stays empty.
    if (!family_.empty() && !given_.empty()) card.title = family_ + ", " + given_;
    else if (!family_.empty() || !given_.empty()) card.title = family_ + given_;
    else if (!fullName_.empty()) card.title = fullName_;
    else if (!organisation_.empty()) card.title = organisation_;
    else if (!emails_.empty()) card.title = emails_.front();

    std::string& text = card.text;
    text.reserve(256);
    if (!phones_.empty()) {
        // Exports list numbers in any order: without a preferred one, a fax or pager never
        // takes the first line the dial button reads while a number one can call is there.
        std::size_t first = 0;
        if (hasPreferredPhone_) {
            first = preferredPhone_;
        } else {
            const auto callable = std::find_if(phones_.begin(), phones_.end(), [](const Phone& p) {
                return p.kind != PhoneKind::Fax && p.kind != PhoneKind::Pager;
            });
            if (callable != phones_.end()) first = static_cast<std::size_t>(callable - phones_.begin());
        }
        appendLine(text, phoneLabel(phones_[first].kind), phones_[first].number);
        for (std::size_t i = 0; i < phones_.size(); ++i)
            if (i != first) appendLine(text, phoneLabel(phones_[i].kind), phones_[i].number);
    }
    // appendLine writes CR LF only between lines, never before the first line or after the last.
    for (const std::string& email : emails_) appendLine(text, "E-mail", email);
    for (const Line& address : addresses_) appendLine(text, address.label, address.value);
    if (!organisation_.empty()) appendLine(text, "Organisation", organisation_);
    if (!birthday_.empty()) appendLine(text, "Birthday", birthday_);
    for (const Line& other : others_) appendLine(text, other.label, other.value);
    for (const std::string& note : notes_) {
        // A note keeps its own lines, each ended by CR LF as every line of a card is.
        std::string lines;
        // A CR LF pair, a lone CR and a lone LF each become one CR LF, so "a\rb\nc" gives three
        // lines. Only the first of them carries the Note label.
        for (std::size_t i = 0; i < note.size(); ++i) {
            if (note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n') ++i;
            if (note[i] == '\r' || note[i] == '\n') lines += "\r\n";
            else lines += note[i];
        }
        appendLine(text, "Note", lines);
    }
    return card;
}

std::vector<std::string> phoneNumbersIn(std::string_view text) {
    std::vector<std::string> numbers;
    std::size_t i = 0;
    // i only moves forward: after a candidate, the scan resumes at end, past its separators, so no
    // digit can start a second number.
    while (i < text.size()) {
        const char c = text[i];
        const bool starts = isDigit(c) || (c == '+' && i + 1 < text.size() && isDigit(text[i + 1]));
        // A number starts a word: not the digits inside "x2" or an e-mail address.
        const bool wordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
        if (!starts || !wordStart) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        int digits = isDigit(c) ? 1 : 0;
        while (end < text.size()) {
            const char d = text[end];
            if (isDigit(d)) ++digits;
            else if (d != ' ' && d != '-' && d != '.' && d != '/' && d != '(' && d != ')') break;
            ++end;
        }
        std::size_t last = end;
        while (last > i && !isDigit(text[last - 1])) --last;
        // A number runs on into a following word only through its separators, never into it.
        const bool joinsWord = end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) && last == end;
        const std::string_view run = text.substr(i, last - i);
        // A run is dropped when it has fewer than kLeastPhoneDigits digits, runs into a word, or
        // has the shape of a date. For example, "12 345" has only five digits.
        if (digits >= kLeastPhoneDigits && !joinsWord && !looksLikeDate(run)) numbers.emplace_back(run);
        i = end;
    }
    return numbers;
}

std::vector<std::string> emailAddressesIn(std::string_view text) {
    std::vector<std::string> addresses;
    auto isWordChar = [](char c) {
        return !isBlank(c) && c != '<' && c != '>' && c != '(' && c != ')' && c != ',' && c != ';' && c != '"' &&
               c != '\'' && c != '[' && c != ']';
    };
    // Only the words around an "@" can be addresses: found from each "@" outwards.
    std::size_t wordEnd = 0;
    // The next search starts at the end of the word just taken. A word with two "@" signs is
    // therefore looked at once, from its first sign, and then rejected.
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', std::max(at + 1, wordEnd))) {
        std::size_t begin = at;
        while (begin > 0 && isWordChar(text[begin - 1])) --begin;
        std::size_t end = at;
        while (end < text.size() && isWordChar(text[end])) ++end;
        wordEnd = end;
        std::string_view word = text.substr(begin, end - begin);
        while (!word.empty() && (word.back() == '.' || word.back() == ':' || word.back() == '!' || word.back() == '?'))
            word.remove_suffix(1);
        if (word.size() > 7 && word.substr(0, 7) == "mailto:") word.remove_prefix(7);
        const std::size_t sign = word.find('@');
        if (sign != std::string_view::npos && sign > 0 && word.find('@', sign + 1) == std::string_view::npos) {
            const std::string_view domain = word.substr(sign + 1);
            const std::size_t dot = domain.find('.');
            if (dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size()) addresses.emplace_back(word);
        }
    }
    return addresses;
}

}  // namespace quiddex
