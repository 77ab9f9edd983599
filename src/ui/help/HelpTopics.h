#pragma once
// The built-in help: the nine topics of the contents window, each with what the topic window
// shows for it, and the captions of the toolbar legend. All of it is fixed text, shown exactly
// as written here (its odd spellings are the program's own).

#include <array>

namespace quiddex {

enum class HelpIcon { None, Add, Delete, Phone };

struct HelpTopic {
    const char* caption;      // the link in the contents window
    const char* labelName;    // that link's objectName
    const char* heading;
    HelpIcon icon;
    int windowHeight;         // twips, the window's outer height
    int textHeight;           // twips; 0: the topic shows the toolbar legend, not a text
    const char* text;         // line breaks are CR LF
};

// In the contents window's order, top to bottom.
extern const std::array<HelpTopic, 9> kHelpTopics;

// One caption per toolbar button, in the toolbar's order.
extern const std::array<const char*, 13> kLegendCaptions;

}  // namespace quiddex
