#include "export/PrinterTarget.h"

#include "platform/FileAccess.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiddex {
namespace {

using namespace quiddex::testing;

void printTo(const std::string& port, const std::string& bytes, const fs::path& devices = kDevicesFolder) {
    auto target = PrinterTarget::open(port, devices);
    target->write(bytes);
    target->close();
}

TEST(PrinterTarget, FileTargetReceivesTheBytesAndReplacesAnOldFileOnlyWhenComplete) {
    TempDir dir;
    writeBytes(dir / "printer.out", "old print");
    {
        auto target = PrinterTarget::open((dir / "printer.out").string());
        target->write("half");
        // Not closed: the print failed somewhere; the old file stays whole.
    }
    EXPECT_EQ(readBytes(dir / "printer.out"), "old print");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"printer.out"});

    printTo((dir / "printer.out").string(), std::string("a\r\n\x1b&l0H\r\n", 10));
    EXPECT_EQ(readBytes(dir / "printer.out"), std::string("a\r\n\x1b&l0H\r\n", 10));
}

TEST(PrinterTarget, CommandReceivesTheBytesOnItsInputWithItsWordsAsArguments) {
    TempDir dir;
    // Several blanks between words, and shell syntax that must reach the command as plain words.
    std::string port = "|dd  of=" + (dir / "out").string() + "\tstatus=none";
    printTo(port, "line one\r\nline two\r\n");
    EXPECT_EQ(readBytes(dir / "out"), "line one\r\nline two\r\n");

    printTo("|dd of=" + (dir / "semi;touch").string() + " status=none", "x");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"out", "semi;touch"}));
}

TEST(PrinterTarget, EveryFailureThrows) {
    TempDir dir;
    // The test's own devices folder: nothing is ever made among the system's devices.
    const fs::path devices = dir / "dev";
    fs::create_directory(devices);
    // A command ended by a signal, not by an exit of its own.
    const fs::path killed = dir / "killed.sh";
    writeBytes(killed, "kill -KILL $$\n");
    std::string big(1 << 20, 'x');  // more than a pipe holds, so a command that reads nothing breaks it
    struct Case {
        std::string port;
        std::string bytes;
    };
    const Case cases[] = {
        {(dir / "no-such-folder" / "printer").string(), "x"},
        {dir.path().string(), "x"},                    // a folder
        {(devices / "lp9").string(), "x"},              // a device that is not attached
        {(devices / "usb" / ".." / "lp9").string(), "x"},
        {"|", "x"},                                      // no command
        {"|  ", "x"},
        {"|quiddex-no-such-command-here", "x"},
        {"|false", "x"},
        {"|false", big},                                 // the reader goes away mid-print
        {"|grep -q no-such-line", "x"},                 // reads it all, then exits with 1
        {"|sh " + killed.string(), "x"},
        {"|sh " + killed.string(), big},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(printTo(c.port, c.bytes, devices), FileError) << c.port << " (" << c.bytes.size() << " bytes)";
    }
    EXPECT_EQ(filesIn(devices), std::vector<std::string>{});
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"dev", "killed.sh"}));
}

TEST(PrinterTarget, OnlyAMissingPathAmongTheDevicesIsRefused) {
    TempDir dir;
    const fs::path devices = dir / "dev";
    fs::create_directory(devices);
    writeBytes(devices / "lp0", "");  // stands for an attached printer
    printTo((devices / "lp0").string(), "to the printer", devices);
    EXPECT_EQ(readBytes(devices / "lp0"), "to the printer");
    // Beside the devices folder, a missing file is made as usual; a name that only begins
    // like the folder's is not inside it.
    printTo((dir / "devices-not").string(), "a file", devices);
    EXPECT_EQ(readBytes(dir / "devices-not"), "a file");
    fs::create_directory(dir / "devx");
    printTo((dir / "devx" / "lp9").string(), "a file", devices.string() + "/");
    EXPECT_EQ(readBytes(dir / "devx" / "lp9"), "a file");
    EXPECT_THROW(printTo((devices / "lp9").string(), "x", devices.string() + "/"), FileError);
}

TEST(PrinterTarget, CommandWordsSplitOnBlanksAndTabs) {
    EXPECT_EQ(splitCommandWords("  lp -o\traw  "), (std::vector<std::string>{"lp", "-o", "raw"}));
    EXPECT_EQ(splitCommandWords(" \t "), std::vector<std::string>{});
}

}  // namespace
}  // namespace quiddex
