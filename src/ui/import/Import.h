#pragma once
// The import manager window: runs the automatic import of a Cardfile file, or after it has
// failed the manual import, into the temporary card file, and hands that file to the save
// dialog. It can be left only through its own buttons; leaving deletes the temporary file.

#include "import/CardfileReader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace quiddex {

class App;
class ImportContentsWriter;
class quidxImportFileSave;

class Import : public QWidget {
    Q_OBJECT
public:
    // Size and places, in twips.
    static constexpr int kDesignWidth = 6420;
    static constexpr int kDesignHeight = 4260;
    static constexpr int kBarWidth = 2775;  // a full bar; wider than its frame
    static constexpr int kPanelWidth = 2655;

    Import(App& app, QWidget* parent = nullptr);
    ~Import() override;

    // Hides the main window's tip, disables "Save as", names the chosen file, closes the file
    // dialog and shows the window.
    void load();

    void cmdImport_Click();
    void cmdManImport_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdBack_Click();
    // What the save dialog does to this window once the file is saved.
    void importSaved();

    // The proposed count in an input box; the number typed, 0 when none or cancelled.
    int AskCardCount(const QString& boxTitle);
    void ShowImportProgress(int total, int done);

    // The temporary card file, named by absolute path.
    const std::filesystem::path& tempFile() const { return tempFile_; }
    // Texts written into the temporary file by the current import.
    int ImportedRecords = 0;

    QLabel* lblTitle = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtFileContents = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdManImport = nullptr;
    QWidget* PicLogo = nullptr;
    QFrame* Picture4 = nullptr;
    QLabel* lblImportFile = nullptr;
    QFrame* Picture5 = nullptr;
    QFrame* PicProgress = nullptr;
    QLabel* lblYellow = nullptr;
    QLabel* lblGettingRecord = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QString chosenName() const;
    bool deleteTempFile();
    void setProgressCaption(const QString& text);
    // The title pass over cards 1..n; returns the offset of the zero byte after the last
    // title. A manual import takes a title outside the file as empty.
    std::uint64_t ImportTitles(CardfileReader& reader, int n, bool lenient);
    void WriteImportContents(ImportContentsWriter& writer, std::string_view text);
    // Lets the screen catch up with the captions at most every few milliseconds.
    bool screenDue();
    void showImportEnd();
    void automaticImportFailed();
    // The temporary file could not be written: no import is offered for saving, the part
    // written is removed (on a full disk that gives the space back) and the user is told why.
    void temporaryFileFailed(const FileError& failure);
    std::optional<CardfileReader> openSource();

    App& app_;
    std::filesystem::path tempFile_;
    QElapsedTimer sinceScreen_;
    QPointer<quidxImportFileSave> saveDialog_;
};

// The number at the start of a typed text, rounded to a whole number (halves to even); 0 when
// there is none.
long long leadingNumber(const QString& text);

}  // namespace quiddex
