#pragma once
// Programs that come with quiddex-cli: found beside it (its build folder, or an installed bin
// folder) or in the installed libexec folder, never on the PATH, and run sharing its terminal.

#include <string>
#include <string_view>
#include <vector>

namespace quiddex {

// Paints the desktop print's layouts into a PDF (print --pdf).
inline constexpr std::string_view kPdfPrinterProgram = "quiddex-pdf";

// Runs `name` with `args` and waits for it: its exit status, or 128 and the signal's number
// when a signal ended it. Throws std::runtime_error when it is not there or cannot start.
int runProgramBeside(std::string_view name, const std::vector<std::string>& args);

}  // namespace quiddex
