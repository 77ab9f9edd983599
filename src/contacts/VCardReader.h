#pragma once
// Contacts from a vCard file (versions 2.1, 3.0 and 4.0, as phones, mail programs and online
// address books write them), one at a time. Each vCard's fields go through a ContactBuilder,
// except in a file Quiddex wrote itself (its PRODID says so), whose cards come back exactly as
// they were written (see VCardWriter.h).

#include "contacts/ContactCard.h"
#include "contacts/VCardLines.h"

#include "contacts/VCardProperty.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

class VCardReader : public ContactSource {
public:
    // Throws ContactFileError when the file cannot be opened.
    explicit VCardReader(const std::filesystem::path& file);

    // The next contact; vCards with nothing a card would show are passed over. Throws
    // ContactFileError for a file that is not a vCard file, a vCard cut short, text that is not
    // valid in its character set and lines too long to be a field.
    std::optional<ContactCard> next() override;
    std::uint64_t bytesRead() const override { return lines_.bytesRead(); }
    std::uint64_t bytesTotal() const override { return lines_.bytesTotal(); }

private:
    enum class Field { FamilyAndGiven, FullName, Organisation, Phone, Email, Address, Birthday, Note, Web,
                       JobTitle, Nickname, Label, ProductId, QuiddexTitle, QuiddexText };
    struct Value {
        Field field;
        unsigned types;
        bool preferred;
        // Where the group and the text (decoded to UTF-8, still escaped) lie in kept_.
        std::size_t groupStart, groupSize, textStart, textSize;
    };

    // Keeps the fields of one vCard, read through its END:VCARD, in values_.
    void readProperties(std::uint64_t beginLine);
    void keep(const vcard::Property& property);
    void skipNested(std::uint64_t beginLine);
    std::string_view groupOf(const Value& value) const { return {kept_.data() + value.groupStart, value.groupSize}; }
    std::string_view textOf(const Value& value) const { return {kept_.data() + value.textStart, value.textSize}; }
    std::optional<ContactCard> cardOfValues();
    ContactCard quiddexCard() const;
    std::string_view labelOfGroup(std::string_view group) const;
    // A structured value's components unescaped and joined by ", ", the empty ones left out.
    std::string_view joinedComponents(std::string_view value);
    [[noreturn]] void fail(const std::string& sentence) const;

    VCardLines lines_;
    bool firstLine_ = true;
    // 3.0 and 4.0 are UTF-8 unless a CHARSET says otherwise; 2.1 is whatever its writer had.
    bool strictUtf8_ = false;
    std::size_t keptBytes_ = 0;
    // The fields of the vCard being read; their groups and texts one after another in kept_,
    // which keeps its room from one vCard to the next.
    std::vector<Value> values_;
    std::string kept_;
    std::string scratch_, unescaped_, label_, joined_;
};

}  // namespace quiddex
