#pragma once
// The contents encoding: every contents field is stored shifted so that a card file is not
// plain text at a glance. Works on code-page bytes, one character at a time.

#include <string>
#include <string_view>

namespace quiddex {

// How far the characters between '!' and '~' (codes 34 to 125) are shifted.
inline constexpr int kContentsOffset = 3;

// Shifts codes 34..(125 - offset) up by the offset. The last few characters below '~'
// ('{', '|', '}') would shift onto '~' and above, where decoding leaves them alone; they are
// stored instead in the codes 34..(33 + offset), which the plain shift never produces, so
// they come back as typed and files written by the plain shift still decode unchanged.
std::string EncodeText(std::string_view PlainText);

// The inverse: codes 34..(33 + offset) become '{', '|', '}'; the rest of 34..125 shifts down.
std::string DecodeText(std::string_view CodedText);

// Cards keep their line breaks as CR LF: a lone LF (as typed in a box or on a terminal) becomes
// CR LF; CR LF and a lone CR stay as they are.
std::string withCardLineBreaks(std::string_view text);

}  // namespace quiddex
