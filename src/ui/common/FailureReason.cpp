/*
 * Reports failures in two ways. One is a single "quiddex:"-prefixed line, written and flushed to
 * standard error. The other is message-box text, which gains advice only when the exception is a
 * FileError.
 */
#include "ui/common/FailureReason.h"

#include "platform/FailureAdvice.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace quiddex {

void writeFailureReason(std::string_view reason) {
    std::string line = "quiddex: ";
    line += reason;
    // A reason spanning lines still prints as one line, so "a\nb" gives "quiddex: a b".
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line += '\n';
    // One write, so a line never mixes with another writer's.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void writeFailureReason(const std::exception& failure) { writeFailureReason(std::string_view(failure.what())); }

QString reasonWithAdvice(const std::exception& failure) {
    const auto* fileFailure = dynamic_cast<const FileError*>(&failure);
    return QString::fromLocal8Bit(fileFailure ? failureWithAdvice(*fileFailure, "\r") : std::string(failure.what()));
}

}  // namespace quiddex
