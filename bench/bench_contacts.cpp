// Contacts in and out of a full card file (32,767 cards) through quiddex-cli, in process:
// the vCard import into a new file against a durable raw copy of the card file it makes plus a
// raw read of the vCard file; the vCard export against a durable raw copy of the card file; the
// CSV twins for comparison; and the peak memory of an import of 4,096 and of 32,767 contacts,
// each in a process of its own, to show it does not grow with the number of contacts.

#include "BenchKit.h"

#include "cli/Cli.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

// A vCard of about 300 bytes, as address books write them.
std::string vCard(int n) {
    const std::string number = std::to_string(100000 + n);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family" + number + ";Given;;;\r\nFN:Given Family" + number +
           "\r\nTEL;TYPE=CELL,PREF:+44 7700 " + number + "\r\nTEL;TYPE=HOME:020 7946 " + number +
           "\r\nEMAIL;TYPE=INTERNET:given.family" + number + "@example.org\r\nADR;TYPE=HOME:;;" + number +
           " High Street;Exampleton;;EX1 2MP;United Kingdom\r\nNOTE:Met at the conference\\, call back in spring.\r\n"
           "END:VCARD\r\n";
}

void writeVCards(const fs::path& file, int count) {
    BatchWriter out(file, 1 << 20);
    for (int n = 1; n <= count; ++n) out.write(vCard(n));
    out.close();
}

bool cli(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    if (runCli(args, in, out, err) == 0) return true;
    std::fprintf(stderr, "quiddex-cli %s failed: %s", args.front().c_str(), err.str().c_str());
    return false;
}

// Peak resident memory, in KiB, of a process that imports `vcf` into a new card file.
long importPeakKiB(const fs::path& vcf, const fs::path& made) {
    fs::remove(made);
    const pid_t child = fork();
    if (child == 0) _exit(cli({"import-contacts", vcf.string(), made.string()}) ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    try {
        ScratchFolder folder;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        fs::create_directories(folder / "data");
        const fs::path vcf = folder / "contacts.vcf";
        const fs::path small = folder / "small.vcf";
        const fs::path made = folder / "made.quidx";
        const fs::path copy = folder / "copy.quidx";
        const fs::path exported = folder / "out.vcf";
        const fs::path csv = folder / "out.csv";
        writeVCards(vcf, kFullCount);
        writeVCards(small, 4096);

        cli({"import-contacts", vcf.string(), made.string()});
        const fs::path reference = folder / "reference.quidx";
        fs::rename(made, reference);
        cli({"export", reference.string(), csv.string(), "--format", "csv"});
        std::printf("Contacts benchmark: %d contacts, vCard file %ju bytes, card file %ju bytes; %d timed runs, median\n",
                    kFullCount, std::uintmax_t(fs::file_size(vcf)), std::uintmax_t(fs::file_size(reference)), kRuns);

        auto removeMade = [&] { fs::remove(made); };
        const Pair vcardIn = compareMedians([&] { rawCopy(reference, copy); rawRead(vcf); },
                                            [&] { cli({"import-contacts", vcf.string(), made.string()}); }, removeMade);
        const Pair csvIn = compareMedians([&] { rawCopy(reference, copy); rawRead(csv); },
                                          [&] { cli({"import-contacts", csv.string(), made.string()}); }, removeMade);
        const Pair vcardOut = compareMedians([&] { rawCopy(reference, copy); },
                                             [&] { cli({"export", reference.string(), exported.string(), "--format", "vcard"}); });
        const Pair csvOut = compareMedians([&] { rawCopy(reference, copy); },
                                           [&] { cli({"export", reference.string(), exported.string(), "--format", "csv"}); });
        const long smallPeak = importPeakKiB(small, made);
        const long fullPeak = importPeakKiB(vcf, made);

        auto timeLine = [](const std::string& what, const std::string& value) {
            std::printf("  %-55s %10s\n", what.c_str(), value.c_str());
        };
        std::printf("\nMedian times\n");
        timeLine("raw copy of the card file + raw read of the vCard file", millis(vcardIn.baseline));
        timeLine("import-contacts of the vCard file into a new file", millis(vcardIn.operation));
        timeLine("import-contacts of the CSV file into a new file", millis(csvIn.operation));
        timeLine("raw copy of the card file", millis(vcardOut.baseline));
        timeLine("export --format vcard", millis(vcardOut.operation));
        timeLine("export --format csv", millis(csvOut.operation));
        timeLine("peak memory, import of 4,096 contacts", std::to_string(smallPeak) + " KiB");
        timeLine("peak memory, import of 32,767 contacts", std::to_string(fullPeak) + " KiB");

        Report report("Contacts goals (ratios against raw I/O in the same run)");
        report.ratio("vCard import / (raw copy + raw read)", vcardIn.ratio(), 3.0);
        report.ratio("vCard export / raw copy", vcardOut.ratio(), 3.0);
        report.ratio("CSV import / (raw copy + raw read)", csvIn.ratio(), 3.0);
        report.ratio("CSV export / raw copy", csvOut.ratio(), 3.0);
        const long growth = fullPeak - smallPeak;
        report.row("peak memory growth from 4,096 to 32,767 contacts", std::to_string(growth) + " KiB", "<= 8192 KiB",
                   growth <= 8192);
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
