#pragma once
// The thirteen toolbar buttons: where they stand on the strip, their tips and their pictures.

#include <array>

namespace quiddex {

struct ToolbarButton {
    const char* name;
    int left;        // twips from the strip's left edge; every button stands at top 0
    int tipNumber;   // what PendingTip holds while this button's tip is pending
    const char* tip;
    int tipWidth;    // twips
};

inline constexpr int kButtonWidth = 345;
inline constexpr int kButtonHeight = 330;
inline constexpr int kCloseButtonHeight = 315;

inline constexpr std::array<ToolbarButton, 13> kToolbarButtons = {{
    {"picAddCard", 0, 3, " Add Card", 850},
    {"picOpenFile", 360, 5, " Open File", 850},
    {"picCloseFile", 720, 12, " Close Current File", 1400},
    {"picDeleteCard", 1080, 1, " Delete Card", 1000},
    {"picCancel", 1440, 4, " Cancel Add/Edit", 1350},
    {"picSave", 1800, 2, " Save New/Edit", 1300},
    {"picEditTitle", 2160, 7, " Edit Title", 800},
    {"picCut", 2520, 8, " Cut Text", 800},
    {"picCopy", 2880, 9, " Copy Text", 875},
    {"picPaste", 3240, 10, " Paste Text", 925},
    {"picClipboardContents", 3600, 11, " What's on the clipboard?", 1850},
    {"picModem", 3960, 6, " Dial Phone Number", 1550},
    {"picPrint", 4320, 13, " Print Current Card", 1400},
}};

// The tip box stands this far right of and below its button's top-left corner.
inline constexpr int kTipOffsetLeft = 400;
inline constexpr int kTipOffsetTop = 10;

// Where the full-title box stands over the window's client area, in twips.
inline constexpr int kFullTitleLeft = 1560;
inline constexpr int kFullTitleTop = 480;

}  // namespace quiddex
