#pragma once
// The import manager window: runs the automatic import of a Cardfile file, or after it has
// failed the manual import, into a temporary card file of its own, and hands that file to the
// save dialog. It can be left only through its own buttons; leaving deletes the temporary file,
// as does the end of the program with the window open.

#include "cardstore/CodePage.h"
#include "import/CardfileReader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QComboBox;
class QFontMetrics;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace quiddex {

class App;
class ImportContentsWriter;
class ImportText;
struct ImportSummary;
class quidxImportFileSave;

class Import : public QWidget {
    Q_OBJECT
public:
    // Size and places, in twips.
    static constexpr int kDesignWidth = 6420;
    static constexpr int kDesignHeight = 4710;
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

    // This window's temporary card file, named by absolute path; no other import uses it.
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
    // The line a successful import ends with: the cards imported and what was left out.
    QLabel* lblSummary = nullptr;
    // The Cardfile file's code page, which the titles and texts are shown and imported in.
    QLabel* lblCodePage = nullptr;
    QComboBox* cboCodePage = nullptr;
    const CodePage& chosenCodePage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QString chosenName() const;
    // The file-name caption: the chosen file's name between two fixed words.
    void setFileCaption(const QString& before, const QString& after);
    // The title list shows this one title (bytes of the Cardfile file).
    void showTitle(std::string_view title);
    // The contents box shows a text of the Cardfile file between two lines of the window's own.
    void showText(const QString& before, std::string_view text, const QString& after);
    // Bytes of the Cardfile file as the chosen code page reads them.
    QString decoded(std::string_view bytes) const;
    // Empties the title list and the contents box.
    void clearShown();
    // Another code page: what is shown is read again in it, and cards imported in another one
    // are not offered for saving until imported again.
    void codePageChosen();
    // The cards in the temporary file were imported in the chosen code page and can be saved.
    void importDone(const ImportText& text, const ImportSummary& summary);
    void forgetImport();
    bool deleteTempFile();
    void setProgressCaption(const QString& text);
    // The title pass over cards 1..n; returns the offset of the zero byte after the last
    // title. A manual import takes a title outside the file as empty.
    std::uint64_t ImportTitles(CardfileReader& reader, int n, bool lenient, const ImportText& text);
    void WriteImportContents(ImportContentsWriter& writer, std::string_view text);
    // How the next import stores its cards: in the chosen code page, into a classic or a
    // Unicode card file (importLayout).
    ImportText importText() const;
    void showSummary(const ImportSummary& summary);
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
    // What is shown, as the Cardfile file's bytes, to be read again in another code page.
    std::string shownTitle_;
    QString shownBefore_, shownAfter_;
    std::string shownText_;
    // The code page and the closing line of the cards in the temporary file, once imported.
    std::optional<int> importedIn_;
    QString importedSummary_;
};

// The number at the start of a typed text, rounded to a whole number (halves to even); 0 when
// there is none.
long long leadingNumber(const QString& text);

// The file-name caption as it fits `width` in `metrics`: whole when it can be; otherwise the
// file name is shortened in its middle, so that the words around it ("File to Import: ",
// " Imported") stay whole.
QString fittedCaption(const QFontMetrics& metrics, int width, const QString& before, const QString& name,
                      const QString& after);

}  // namespace quiddex
