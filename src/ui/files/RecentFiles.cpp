/*
 * Keeps the three recent paths in the shared state, loads them from the PrevFiles settings, and
 * hands their captions to the main window. SetFileList shifts the list down when the current file
 * is not already first, stores all three settings, then redisplays. entry reads a path back by its
 * number.
 */
#include "ui/files/RecentFiles.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "platform/FileIdentity.h"
#include "ui/common/TextBridge.h"
#include "ui/files/DialogSupport.h"
#include "ui/main/quidxmain.h"

#include <QStringList>

#include <array>

namespace quiddex {

RecentFiles::RecentFiles(App& app, quidxmain& main) : app_(app), main_(main) {}

void RecentFiles::DisplayFileList() {
    SharedState& s = app_.state();
    const std::array<QString*, 3> recent{&s.RecentFile1, &s.RecentFile2, &s.RecentFile3};
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        *recent[i] = app_.setting(keys::PrevFiles[static_cast<std::size_t>(i)]);
        // A "&" in a file name is shown as itself, not taken for a menu shortcut.
        captions << (recent[i]->isEmpty() ? QString()
                                          : number + QStringLiteral(". ") +
                                                QString(FileNameOnly(*recent[i]))
                                                    .replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    main_.showRecentEntries(captions);
}

void RecentFiles::SetFileList() {
    SharedState& s = app_.state();
    // The same file however it is spelled; a file of the same name elsewhere is another file.
    if (sameFile(toPath(s.CurrentFile), toPath(s.RecentFile1))) return;
    // The copies run from the bottom up so that no path is overwritten before it is moved down.
    // The old third entry drops off the list.
    s.RecentFile3 = s.RecentFile2;
    s.RecentFile2 = s.RecentFile1;
    s.RecentFile1 = s.CurrentFile;
    app_.storeSetting(keys::PrevFile1, s.RecentFile1);
    app_.storeSetting(keys::PrevFile2, s.RecentFile2);
    app_.storeSetting(keys::PrevFile3, s.RecentFile3);
    // This reloads the values just stored, so the state and the menu both show what the settings
    // hold.
    DisplayFileList();
}

QString RecentFiles::entry(int n) const {
    const SharedState& s = app_.state();
    const QString* paths[] = {&s.RecentFile1, &s.RecentFile2, &s.RecentFile3};
    // Any n outside 1 to 3, such as 0 or 4, gives an empty path.
    return n < 1 || n > 3 ? QString() : *paths[n - 1];
}

}  // namespace quiddex
