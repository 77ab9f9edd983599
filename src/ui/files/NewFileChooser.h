#pragma once
// Asks for the folder and name of a file to be made, with the program's folder and file lists
// (the card files already there are listed, so a name in use is seen). The window touches no
// file itself: Okay hands the path chosen to its owner, and the window closes once the owner
// has made the file, or stays for another name when it could not.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quiddex {

class App;
class DirList;
class DriveList;
class FileBrowser;
class FileList;

class NewFileChooser : public QWidget {
    Q_OBJECT
public:
    // Makes the file at the chosen path; false (the user told why) keeps the window open.
    using MakeFile = std::function<bool(const QString& path)>;

    // Application-modal, opening in `folder` with `name` in the name box. `parent` is the window
    // it asks for, which stays behind it.
    NewFileChooser(App& app, const QString& caption, const QString& folder, const QString& name, MakeFile make,
                   QWidget* parent);

    // The typed name in the folder shown (a name typed with its whole path as it is), handed to
    // the owner. An empty name does nothing.
    void cmdChooseOkay_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* txtChosenName = nullptr;
    QPushButton* cmdChooseOkay = nullptr;
    QPushButton* cmdChooseCancel = nullptr;
    FileList* File1 = nullptr;
    DirList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;

private:
    MakeFile make_;
    FileBrowser* browser_ = nullptr;
};

}  // namespace quiddex
