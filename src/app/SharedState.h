#pragma once
// The program-wide state through which the windows cooperate. One object, owned by App and
// handed to every window; nothing here is saved directly.

#include <QString>

namespace quiddex {

class quidxmain;

// What the boxes of the main window hold: a card of the file, a new card not yet in the file,
// or a card taken out of the file while its title is edited.
enum class EditMode { Browsing, Adding, Retitling };

struct SharedState {
    QString CurrentFile;        // full path of the open card file; empty when none is open
    int CurrentCard = 0;        // 1-based record number of the shown card; 0 when none
    EditMode mode() const { return mode_; }
    // The two flags the program's steps test, as views of the mode.
    bool AddingCard() const { return mode_ != EditMode::Browsing; }  // the card in the boxes is not in the file
    bool EditingTitle() const { return mode_ == EditMode::Retitling; }  // a title edit is under way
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

private:
    // Changed only by the main window, which announces every change (quidxmain::setMode).
    friend class quidxmain;
    EditMode mode_ = EditMode::Browsing;
};

}  // namespace quiddex
