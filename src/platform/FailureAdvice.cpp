/*
 * Maps a system error number to one sentence of advice and appends it to a FileError's message.
 * whatTheUserCanDo holds the table and failureWithAdvice does the joining.
 */
#include "platform/FailureAdvice.h"

#include <cerrno>

namespace quiddex {

std::string whatTheUserCanDo(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "Free some space on the disk, or choose another disk, then try again.";
        case EROFS:
            return "The disk is read-only: choose a folder on another disk.";
        case EACCES:
        case EPERM:
            return "Check that you may write there, or choose another folder.";
        case ENOENT:
        case ENOTDIR:
            return "Check that the folder is still there, then try again.";
        case EISDIR:
            return "Name a file, not a folder.";
        case EEXIST:
            return "Choose another name.";
        // Any number not listed, such as EIO, gets the general advice.
        default:
            return "Check the disk, then try again.";
    }
}

std::string failureWithAdvice(const FileError& failure, std::string_view lineBreak) {
    std::string text = failure.what();
    // Error 0 marks a failure that did not come from the system; its text is returned without the
    // added period or advice.
    if (failure.error() == 0) return text;
    text += '.';
    text += lineBreak;
    text += whatTheUserCanDo(failure.error());
    return text;
}

}  // namespace quiddex
