#pragma once
// What a user can do about a file the program could not write or read, told by the system's
// error number, so that a message names the cause, the file and a way out.

#include "platform/FileAccess.h"

#include <string>
#include <string_view>

namespace quiddex {

// One short sentence: free some space, choose another disk, check the permissions...
std::string whatTheUserCanDo(int error);

// The failure's sentence followed by what the user can do, joined by lineBreak. A failure that
// is not the system's (error 0) already says all there is.
std::string failureWithAdvice(const FileError& failure, std::string_view lineBreak);

}  // namespace quiddex
