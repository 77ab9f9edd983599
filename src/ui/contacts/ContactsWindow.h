#pragma once
// File > Import Contacts and File > Export Contacts: one window for either direction and either
// format. The reading and writing run on a worker thread, so the window and the program stay
// responsive; a timer carries their progress to the bar, and Cancel stops them with the card
// file (or the exported file) as it was. Every question goes through the Prompter, and the main
// window changes only through its verbs (the file opened once the cards are in it).

#include "contacts/ContactExport.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QThread;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quiddex {

class App;
class StagedContacts;
class quidxmain;

class ContactsWindow : public QDialog {
    Q_OBJECT
public:
    enum class Direction { Import, Export };
    ContactsWindow(App& app, quidxmain& main, Direction direction, ContactFormat format, QWidget* parent = nullptr);
    ~ContactsWindow() override;

    Direction direction() const { return direction_; }
    ContactFormat format() const { return format_; }
    // A worker is reading or writing.
    bool busy() const { return worker_ != nullptr; }

    // Import: reads the contacts (a CSV file's columns are shown first, and a second click
    // imports), asks what must be asked, and puts them into the chosen card file.
    // Export: writes every card of the open file to the named file.
    void cmdContactsGo_Click();
    // Stops a worker (nothing changes), or closes the window when none runs.
    void cmdContactsCancel_Click();
    void cmdContactsBrowse_Click();
    // The progress timer's tick: the worker's progress onto the bar.
    void ProgressTimer_Timer();

    QLineEdit* txtContactsFile = nullptr;
    QPushButton* cmdContactsBrowse = nullptr;
    QRadioButton* optIntoOpenFile = nullptr;
    QRadioButton* optIntoNewFile = nullptr;
    QLineEdit* txtNewCardFile = nullptr;
    QTableWidget* tblContactColumns = nullptr;
    QCheckBox* chkByteOrderMark = nullptr;
    QProgressBar* prgContacts = nullptr;
    QLabel* lblContactsStatus = nullptr;
    QPushButton* cmdContactsGo = nullptr;
    QPushButton* cmdContactsCancel = nullptr;
    QTimer ProgressTimer;

    // Stops a worker, or closes the window when none runs.
    void reject() override;

private:
    void buildImportControls(QGridLayout* grid, int& row);
    void buildExportControls(QGridLayout* grid, int& row);
    // A typed name as a path: a name without a folder lies beside `besideOf`.
    QString fullPath(const QString& typed, const QString& besideOf) const;

    void startImport();
    bool showColumns(const QString& path);
    void contactsRead();
    void contactsInserted();
    void startExport();
    void exportWritten();

    // Runs work on a worker thread, then done on this one; work's exception is kept in failure_.
    void runInWorker(std::function<void()> work, std::function<void()> done);
    // The end of a run: the bar emptied, the controls back, `text` in the status line.
    void finishRun(const QString& text);
    void fail(const QString& what);
    void setRunning(bool running);

    App& app_;
    quidxmain& main_;
    Direction direction_;
    ContactFormat format_;

    QString columnsShownFor_;  // the CSV file whose columns the table shows
    QString target_;           // import: the card file; export: the file written
    bool targetIsOpenFile_ = false;
    std::unique_ptr<StagedContacts> staged_;
    struct ImportResult;
    std::unique_ptr<ImportResult> result_;
    int exported_ = 0;

    QThread* worker_ = nullptr;
    std::exception_ptr failure_;
    std::atomic<bool> stop_{false};
    std::atomic<int> progress_{0};  // 0..1000
};

// Opens the window for the direction and format, or brings forward the one already open.
void showContactsWindow(App& app, quidxmain& main, ContactsWindow::Direction direction, ContactFormat format);

}  // namespace quiddex
