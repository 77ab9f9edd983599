#pragma once
// Where printed bytes go, from the "PrinterPort" setting: a device or file path (a parallel
// printer is /dev/lp0, a USB one /dev/usb/lp0), or, after a leading "|", a command that
// receives the bytes on its standard input (for a print queue: "|lp -o raw"). The command's
// words are split on blanks and run directly, never through a shell.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

inline constexpr std::string_view kDefaultPrinterPort = "/dev/lp0";
// Where the system's devices are: a path in it that is not there is a printer not attached.
inline constexpr std::string_view kDevicesFolder = "/dev";

class PrinterTarget {
public:
    // Opens the target named by `port` (empty: kDefaultPrinterPort). Throws FileError when it
    // cannot be opened or the command cannot start, and when it names a path in `devices` that
    // is not there, rather than making a plain file among the devices.
    static std::unique_ptr<PrinterTarget> open(std::string_view port,
                                               const std::filesystem::path& devices = kDevicesFolder);

    virtual ~PrinterTarget() = default;
    // Throws FileError when the bytes cannot be sent.
    virtual void write(std::string_view bytes) = 0;
    // Ends the print: a file is put in place, a command's input is closed and the command
    // awaited. Throws FileError when that fails or the command exits with an error. Without
    // close, nothing of a file target is put in place.
    virtual void close() = 0;
};

// A command's words: split on blanks and tabs, empty words dropped.
std::vector<std::string> splitCommandWords(std::string_view command);

}  // namespace quiddex
