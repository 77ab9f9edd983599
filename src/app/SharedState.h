#pragma once
// The program-wide state through which the windows cooperate. One object, owned by App and
// handed to every window; nothing here is saved directly.

#include <QString>

namespace quiddex {

struct SharedState {
    QString CurrentFile;        // full path of the open card file; empty when none is open
    int CurrentCard = 0;        // 1-based record number of the shown card; 0 when none
    bool AddingCard = false;    // the card in the boxes is not in the file
    bool EditingTitle = false;  // a title edit is under way
    QString TitleBeforeEdit;
    QString ProgramDir;         // the current directory at start-up; stays current
    QString BrowseDir;          // where the file dialogs open
    QString ImportSource;
    QString PhoneNumber;
    QString VersionText;
    QString SettingApp;         // settings scratch variables: names and the value last
    QString SettingSection;     // read or written
    QString SettingKey;
    QString SettingValue;
    QString RecentFile1;
    QString RecentFile2;
    QString RecentFile3;
};

}  // namespace quiddex
