#pragma once
// Options > Set Default File: chooses, clears or shows the card file opened at every start.

#include <QWidget>

#include <functional>

class QPushButton;

namespace quiddex {

class App;
class quidxmain;
class quidxcurrentfile;
class FileBrowser;
class DriveList;
class DirList;
class FileList;

class quidxsetDefaultFile : public QWidget {
    Q_OBJECT
public:
    // Gives the default-file notice, open already or opened now.
    using NoticeSource = std::function<quidxcurrentfile*()>;

    quidxsetDefaultFile(App& app, quidxmain& main, NoticeSource notice, QWidget* parent = nullptr);

    // Stores the selected file as the default file and closes; nothing selected, nothing done.
    void Command1_Click();
    // Stores an empty default file and closes.
    void cmdRemove_Click();
    // Shows the stored default file, as it is, in the notice.
    void cmdViewDefault_Click();

    FileBrowser& browser() { return *browser_; }

    QPushButton* Command1 = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdViewDefault = nullptr;
    DirList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    DriveList* Drive1 = nullptr;

private:
    App& app_;
    NoticeSource notice_;
    FileBrowser* browser_ = nullptr;
};

}  // namespace quiddex
