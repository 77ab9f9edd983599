#pragma once
// quiddex-cli: counts, lists, shows, adds, removes, searches and exports the cards of a card
// file from the terminal. Terminal text is UTF-8; the card file keeps its Windows-1252 bytes.

#include <iosfwd>
#include <string>
#include <vector>

namespace quiddex {

// Exit statuses of the tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the command could not be carried out; nothing written
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// Runs one command. args are the words after the program name; in is standard input (read by
// "add FILE TITLE -"), out and err are standard output and standard error. Never throws.
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace quiddex
