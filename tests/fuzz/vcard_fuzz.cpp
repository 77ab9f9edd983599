// Feeds arbitrary bytes to the vCard reader as a file: nothing may crash, read out of bounds or
// loop, and every contact read must be a card or a ContactFileError. A card Quiddex exports
// from what was read must read back as the same bytes.

#include "contacts/ContactCard.h"
#include "contacts/VCardReader.h"
#include "contacts/VCardWriter.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace {

using namespace quiddex;

void check(bool condition) {
    if (!condition) std::abort();
}

void write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) std::abort();
}

// The exported vCard of a card read from the input, read again.
void checkRoundTrip(const std::filesystem::path& file, const ContactCard& card) {
    const std::string vcard = vCardOf(card.title, card.text);
    write(file, reinterpret_cast<const uint8_t*>(vcard.data()), vcard.size());
    VCardReader reader(file);
    const std::optional<ContactCard> back = reader.next();
    check(back && *back == card);
    check(!reader.next());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::ScratchFolder::path() / "contacts.vcf";
    const std::filesystem::path exported = fuzz::ScratchFolder::path() / "exported.vcf";
    write(file, data, size);
    std::optional<ContactCard> first;
    try {
        VCardReader reader(file);
        std::uint64_t lastRead = 0;
        while (std::optional<ContactCard> card = reader.next()) {
            check(reader.bytesRead() >= lastRead && reader.bytesRead() <= reader.bytesTotal());
            lastRead = reader.bytesRead();
            if (!first) first = std::move(card);
        }
    } catch (const ContactFileError&) {
        // A refusal with a message is an answer.
    }
    if (first) checkRoundTrip(exported, *first);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(exported, ignored);
    return 0;
}
