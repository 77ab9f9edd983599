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

    // Makes the path the open file: names it in the status line, lists its titles, leaves no
    // card shown, and records it as the most recent file whether or not it could be read.
    void openFile(const QString& path);
    // Opens the recent entry n (1 to 3); an empty entry does nothing. The shown card is not
    // saved first.
    void openEntry(int n);

private:
    App& app_;
    quidxmain& main_;
};

}  // namespace quiddex
