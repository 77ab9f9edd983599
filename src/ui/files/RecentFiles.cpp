#include "ui/files/RecentFiles.h"

#include "app/App.h"
#include "app/SettingKeys.h"
#include "platform/FileIdentity.h"
#include "ui/common/TextBridge.h"
#include "ui/files/DialogSupport.h"
#include "ui/files/quidxSaveAs.h"
#include "ui/main/quidxmain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>

namespace quiddex {

RecentFiles::RecentFiles(App& app, quidxmain& main) : app_(app), main_(main) {}

void RecentFiles::DisplayFileList() {
    SharedState& s = app_.state();
    const std::array<QString*, 3> recent{&s.RecentFile1, &s.RecentFile2, &s.RecentFile3};
    const std::array<QAction*, 3> entries{main_.mnuPrevFile1, main_.mnuPrevFile2, main_.mnuPrevFile3};
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        *recent[i] = app_.setting(keys::PrevFiles[static_cast<std::size_t>(i)]);
        const bool used = !recent[i]->isEmpty();
        entries[i]->setVisible(used);
        // A "&" in a file name is shown as itself, not taken for a menu shortcut.
        if (used)
            entries[i]->setText(number + QStringLiteral(". ") +
                                QString(quidxSaveAs::FileNameOnly(*recent[i])).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    main_.mnuSeperater9->setVisible(!s.RecentFile1.isEmpty());
}

void RecentFiles::SetFileList() {
    SharedState& s = app_.state();
    // The same file however it is spelled; a file of the same name elsewhere is another file.
    if (sameFile(toPath(s.CurrentFile), toPath(s.RecentFile1))) return;
    s.RecentFile3 = s.RecentFile2;
    s.RecentFile2 = s.RecentFile1;
    s.RecentFile1 = s.CurrentFile;
    app_.storeSetting(keys::PrevFile1, s.RecentFile1);
    app_.storeSetting(keys::PrevFile2, s.RecentFile2);
    app_.storeSetting(keys::PrevFile3, s.RecentFile3);
    DisplayFileList();
}

void RecentFiles::openFile(const QString& path) {
    SharedState& s = app_.state();
    s.CurrentFile = path;
    // No card of this file is shown yet: nothing may be written back under the number of a
    // card shown from the previous file.
    s.CurrentCard = 0;
    main_.RefreshFileNameBox();
    main_.RefreshList();
    main_.txtComments->clear();
    main_.txtName->clear();
    main_.lblViewing->clear();
    SetFileList();
}

void RecentFiles::openEntry(int n) {
    const SharedState& s = app_.state();
    const QString* paths[] = {&s.RecentFile1, &s.RecentFile2, &s.RecentFile3};
    if (n < 1 || n > 3 || paths[n - 1]->isEmpty()) return;
    const QString path = *paths[n - 1];
    openFile(path);
}

}  // namespace quiddex
