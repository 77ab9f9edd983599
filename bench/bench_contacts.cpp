// The vCard import and export over an address book as large as a card file may be: 32,767
// contacts of about 300 bytes each, as a mail program writes them. Raw I/O of the same file is
// shown for scale; the goal is the time a user waits.

#include "BenchKit.h"
#include "contacts/VCardReader.h"
#include "contacts/VCardWriter.h"

#include <cstdio>
#include <string>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

std::string vCardOfPerson(int n) {
    const std::string i = std::to_string(n);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family" + i + ";Given" + i + ";;;\r\nFN:Given" + i + " Family" + i +
           "\r\nTEL;TYPE=CELL,PREF:+1 555 01" + i + "\r\nTEL;TYPE=HOME:+1 555 02" + i +
           "\r\nEMAIL;TYPE=INTERNET:person" + i + "@example.com\r\nADR;TYPE=HOME:;;" + i +
           " Main Street;Springfield;IL;62701;USA\r\nNOTE:Met at the fair\\, 2019.\\nLikes tea.\r\nEND:VCARD\r\n";
}

}  // namespace

int main() {
    try {
        ScratchFolder folder;
        const fs::path file = folder / "contacts.vcf";
        {
            BatchWriter writer(file, 1 << 20);
            for (int n = 1; n <= kFullCount; ++n) writer.write(vCardOfPerson(n));
            writer.close();
        }
        int read = 0;
        const Pair reading = compareMedians([&] { rawRead(file); },
                                            [&] {
                                                VCardReader reader(file);
                                                read = 0;
                                                while (reader.next()) ++read;
                                            });
        const double writing = medianSeconds([&] {
            std::size_t bytes = 0;
            for (int n = 1; n <= kFullCount; ++n)
                bytes += vCardOf("Family" + std::to_string(n) + ", Given",
                                 "Mobile: +1 555 0100\r\nE-mail: person@example.com\r\nNote: Likes tea.").size();
            if (bytes == 0) std::abort();
        });

        Report report("Contacts goals (" + std::to_string(read) + " vCards, " +
                      std::to_string(fs::file_size(file) >> 10) + " KiB)");
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.3f s (raw read %.1fx)", reading.operation, reading.ratio());
        report.row("1  VCardReader, every contact", figure, "<= 0.5 s", reading.operation <= 0.5);
        std::snprintf(figure, sizeof figure, "%.3f s", writing);
        report.row("2  vCardOf, as many cards", figure, "<= 0.5 s", writing <= 0.5);
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
