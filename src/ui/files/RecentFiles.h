#pragma once
// The last three card files opened through the Open dialog or through the File menu's recent
// entries: kept as the settings PrevFile1..3, mirrored in RecentFile1..3, shown at the foot of
// the File menu.

#include <QString>

namespace quiddex {

class App;
class quidxmain;

class RecentFiles {
public:
    RecentFiles(App& app, quidxmain& main);

    // Reloads the three entries from the settings and rebuilds the menu entries.
    void DisplayFileList();
    // Puts CurrentFile at the head of the list, unless it is the first entry's file already
    // (by the file itself, however either is spelled).
    void SetFileList();

    // The path of entry n (1 to 3); empty when there is none.
    QString entry(int n) const;

private:
    App& app_;
    quidxmain& main_;
};

}  // namespace quiddex
