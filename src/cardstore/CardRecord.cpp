#include "cardstore/CardRecord.h"

#include <algorithm>
#include <cstring>

namespace quiddex {
namespace {

void fill(char* field, std::size_t width, std::string_view text) {
    std::size_t n = std::min(width, text.size());
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', width - n);
}

}  // namespace

std::string fitField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view trimTrailingBlanks(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

CardRecord CardRecord::make(std::string_view title, std::string_view encodedContents) {
    CardRecord r;
    fill(r.Title, kTitleWidth, title);
    fill(r.Contents, kContentsWidth, encodedContents);
    r.setCurrentTag();
    return r;
}

CardRecord CardRecord::blank() {
    CardRecord r;
    std::memset(&r, ' ', sizeof r);
    return r;
}

void CardRecord::setCurrentTag() { std::memcpy(VersionTag, kVersionTag.data(), kTagWidth); }

}  // namespace quiddex
