#pragma once
// Where a window shows a fixed text for a failure ("No File Specified", "File Error"), the
// reason goes to standard error, so the failure can be diagnosed from a terminal.

#include <QString>

#include <exception>
#include <string_view>

namespace quiddex {

// Writes "quiddex: " and the reason as one line (line breaks become blanks) to standard error.
void writeFailureReason(std::string_view reason);
void writeFailureReason(const std::exception& failure);

// The reason as a message box says it: for a failure of the system followed by what the user
// can do about it (failureWithAdvice), its lines broken as the boxes break them.
QString reasonWithAdvice(const std::exception& failure);

}  // namespace quiddex
