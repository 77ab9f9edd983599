#pragma once
// File > Export: writes every card of the open card file as text to a file named by the user
// in the program's folder, then says where it went. The text itself comes from the core's
// export writer, the same one the command-line export uses.

#include <QString>

#include <filesystem>

namespace quiddex {

class App;
class quidxmain;

class TextExportCommand {
public:
    TextExportCommand(App& app, quidxmain& main);

    void mnuExport_Click();

    // Where the typed name is written: the program's folder, the name, and ".txt" always added.
    // Throws std::invalid_argument for a name that would leave the folder (a "/" or "\" in it).
    static QString exportPath(const QString& programDir, const QString& typed);

private:
    // The status line once the export is over or given up: the browsing text for a shown card,
    // or, while a new card is typed, whatever it said before.
    void restoreStatus(int count, const QString& before);
    // No file open shows "No file open"; any other failure says what failed and what to do.
    // Why it failed also goes to standard error.
    void reportFailure(const std::exception& reason);

    App& app_;
    quidxmain& main_;
};

}  // namespace quiddex
