#pragma once
// The main window: the title list of the open card file beside the shown card, a status line,
// and the operations that read and rewrite the card file for it.

#include "app/SharedState.h"
#include "cardstore/CardRecord.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QCursor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

namespace quiddex {

class App;
class CardChange;
class TitleFilter;
class TitleFilterBar;
class TitleList;
class TitleListModel;
class TitleListView;
class PictureButton;
class Tips;
class FileCommands;
class PrintCommands;
class quidxClipboard;
class Search;
class MainLooks;

}  // namespace quiddex

class QAction;
class QFrame;
class QKeyEvent;
class QModelIndex;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QUndoStack;

namespace quiddex {

class quidxmain : public QMainWindow {
    Q_OBJECT
public:
    explicit quidxmain(App& app);
    ~quidxmain() override;

    // Runs once, when the window is first referred to.
    void initialise();
    // Opens the default file, names it in the status line and lists its titles.
    void load();

    // The verbs through which the rest of the program changes what the window shows.
    // The path becomes the open file: named in the status line, its titles listed, no card
    // shown (CurrentCard 0), the status count left to the next Displayer tick.
    void showOpenedFile(const QString& path);
    // No file is open: the boxes, the list, the file name and the status are emptied.
    void showNoFile();
    // The File menu's recent entries, one caption each; an empty caption hides its entry.
    void showRecentEntries(const QStringList& captions);
    // Ticks Options > No Splash Screen.
    void showSplashSkipped(bool skipped);
    // Shows card `number` (1-based) as a click on its title in the list does: an edit under
    // way ends first, the title is selected and the card shown. A number the list does not
    // hold (the file changed behind the program's back) lists the file again first.
    void showCard(int number);
    // What the title and contents boxes hold now, and the fonts they show it in.
    QString titleText() const;
    QString contentsText() const;
    QFont titleFont() const;
    QFont contentsFont() const;
    // The contents box's selection, or its whole text when nothing is selected: where a
    // number to dial is looked for.
    QString selectedOrWholeContents() const;
    // The status line (lblViewing): what it shows, a text to show there, and the browsing
    // text "Viewing n of count" for the shown card (CurrentCard).
    QString statusText() const;
    void showStatus(const QString& text);
    QString viewingText(int count) const;

    // The editing mode. Every change is announced by modeChanged, which updates the
    // window's enabled states and warning (updateActionStates).
    EditMode mode() const { return s_.mode(); }
    void setMode(EditMode mode);
    // Derives from the mode (and the boxes) the title box's enabled state, the warning and the
    // print entries.
    void updateActionStates();
    // Whether the toolbar button's command can run now; its cursor says so.
    bool commandAvailable(const QString& buttonName);

    // The file commands of the File menu and the toolbar.
    FileCommands& fileCommands() { return *files_; }
    // The print commands of the File menu and the toolbar.
    PrintCommands& printCommands() { return *print_; }

    // Puts the window where it stood when the program was last left.
    void SetTopLeft();
    // File > Exit: keeps the position, writes the shown card back and ends the program.
    void Exit();
    // How the program is left: by the user (Exit, the close box, a session that lets the program
    // ask), who is asked about a new card being typed and may stay; or unattended (a termination
    // signal, a session that does not let it ask), where nobody may be there to answer and the
    // program ends whatever happens.
    enum class Leaving { ByUser, Unattended };
    // The closing steps (the window's position kept, a new card being typed saved or dropped, a
    // retitled card put back, the shown card written back), then the end of the program. False
    // when the window stays open. Nothing happens while the program is already being left.
    bool leaveProgram(Leaving how);
    // A new card is being typed and holds text that is in no file yet.
    bool holdsUnsavedNewCard() const;

    // Card file operations over CurrentFile.
    void RefreshList();
    void OpenCurrentRecord();
    void OpenEntryJustSaved();
    // Writes the shown card's boxes back into the file. False when they hold edits that stayed
    // out of it (text the file cannot hold that the user kept from a conversion, or a failure,
    // reported); true when they are in the file or hold no card of it.
    bool UpdateCurrentRecord();
    // The boxes hold edits of the shown card that stayed out of the file because it cannot hold
    // their text and the user kept it unconverted: nothing may replace them in the boxes (another
    // card, another file, the end of the program) until they are stored or changed.
    bool holdsEditsKeptFromFile() const { return editsKeptFromFile_; }
    // True when the card is in the file; a failure has been reported.
    bool SaveTheRecord();
    void RemoveCurrentCard();
    // File > Convert to Unicode, and the offer when a card's text does not fit a classic file:
    // converts the open file (keeping it as ".bak"), then shows it again with the shown card and
    // a card taken out for a title edit in their Unicode form. False when it failed (reported).
    bool convertOpenFileToUnicode();
    // File > Convert to Unicode: asks, then converts the open file.
    void ConvertToUnicode();
    // What ErrorMessage does once a card file could not be used (message numbers 0 and 1):
    // commands show "No File Specified"; the start-up forgets the default file without a word.
    // Either way the reason goes to standard error.
    enum class ErrorReport : qint16 { NoFileSpecifiedBox = 0, ForgetFileQuietly = 1 };
    void ErrorMessage(ErrorReport report, const std::exception& reason);

    void RefreshFileNameBox();
    void SetHScroll();

    // Shows the card selected in the title list.
    void List1_Click();
    // Puts the card count back into an empty status label.
    void Displayer_Timer();

    // Editing commands. The toolbar and Enter ask before storing a duplicate; the menu does
    // not. The toolbar's Cancel puts a retitled card back under its old title; Escape under
    // the title as typed.
    enum class SaveForm { Toolbar, Menu };
    enum class CancelForm { Toolbar, Escape };
    void AddCard();
    void SaveCard(SaveForm form);
    void EditTitle();
    void CancelEdit(CancelForm form);
    void DeleteCard();
    // The Delete key in the title list: its own question, naming the listed title.
    void DeleteListedCard();
    // While a title is being edited the card is outside the file: commands that would leave
    // it put it back under its old title first. False when it could not go back: it is still
    // in the boxes, the window still Retitling, and the command must not go on.
    bool putBackRetitledCard();
    bool isAdding() const;
    // What Add Card offers when no file is open: the New File window.
    std::function<void()> openNewFileWindow;
    // Commands of toolbar buttons that other parts of the program provide, by button name.
    std::map<QString, std::function<void()>> buttonCommands;
    bool isRetitling() const;

    // The clipboard commands of the Edit menu and the toolbar. They act on the contents box
    // only, whichever box has the focus, in every editing mode.
    void Cut();
    void Copy();
    void Paste();
    // Shows the clipboard viewer, or brings it forward when it is already open.
    void showClipboard();
    // The open clipboard viewer, if any.
    quidxClipboard* clipboardViewer() const;

    // Search: shows the Search window, or brings it forward when it is already open, keeping
    // where its next search starts.
    void showSearch();
    // The open Search window, if any.
    Search* searchWindow() const;

    // The colours and fonts the user chose, and the colour window.
    MainLooks& looks() { return *looks_; }

    // Toolbar tips and hover spots.
    void prepareTip(int buttonIndex);
    void ShowTip();
    void Timer1_Timer();
    void CloseTips_Timer();
    void startCloseTips();
    void stopCloseTips();
    bool closeTipsRunning() const { return closeTipsArmed_; }
    void showListTip();
    void showContentsTip();
    void showFullTitle();
    int PendingTip = 0;
    // Hides the hover-tip box; every dialog does this when it loads.
    void hideToolTip();
    // Hides it and stops Timer1, so that a tip pending for the toolbar does not come up
    // over a command's boxes.
    void dismissToolTip();
    // The toolbar button of that name ("picSave", ...).
    PictureButton* button(const QString& name) const;
    // Whether a button's cursor says its command can run now.
    bool showsAvailableCursor(const QString& buttonName) const;
    QWidget* tipsWindow() const;

    // Any menu item or menu by its name ("mnuAddCard", "mnuFile", ...), for tests that
    // trigger them as the user would.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // Selects card row + 1 in the title list the way the program does, which shows that card.
    // A row is a card's place in the file's listing (titleList()): under a filter the list
    // shows fewer rows, and a card the filter hides is shown with no title marked.
    void selectListRow(int row);
    // Marks card row + 1 in the list as the shown card without reading it again; nothing is
    // marked when the filter hides it.
    void markListRow(int row);
    // How far the title list scrolls sideways, in pixels.
    int horizontalExtent() const;
    TitleListModel& titleList() { return *titles_; }

    // The filter over the title list. Edit > Filter Titles (Ctrl+L) shows its box with the
    // focus in it; Escape there (or in the list) empties and hides it, every title listed again
    // with the shown card still marked.
    void showTitleFilter();
    void closeTitleFilter();
    TitleFilter& titleFilter() { return *filter_; }

    // Undo and Redo of the changes the window made to the open card file, newest first, for as
    // long as the file is open (Edit > Undo, Ctrl+Z where no text box has the focus). An edit
    // under way ends first, as choosing another title ends it, and the shown card is written
    // back; then the change is undone in the file and the card it restores is shown. When the
    // file was changed by another program meanwhile, nothing is written, the user is told, and
    // the changes made before can no longer be undone.
    void undoCardChange();
    void redoCardChange();
    QUndoStack& cardChanges() { return *changes_; }
    // The open file took cards from another window's import in one rewrite: it is shown again as
    // opened, and the import is kept for Undo.
    void showImportedCards(std::unique_ptr<CardChange> import);

signals:
    void modeChanged(EditMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The desktop's colours changed (a dark theme turned on or off): the colours not chosen
    // follow them.
    void changeEvent(QEvent* event) override;

private:
    // Controls, named as everywhere else in the program. Other windows reach them only through
    // the verbs above; tests find them by objectName.
    QWidget* Picture3 = nullptr;
    QLineEdit* txtName = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    TitleListView* List1 = nullptr;
    QFrame* PicFileName = nullptr;
    QLabel* lblFileName = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* lblViewing = nullptr;
    QLabel* lblLoading = nullptr;
    QFrame* PicFrame = nullptr;
    QFrame* PicProgress = nullptr;
    QTimer* Displayer = nullptr;
    QLineEdit* txtToolTip = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* CloseTips = nullptr;
    QLineEdit* txtWarning = nullptr;
    QLineEdit* txtFullTitle = nullptr;
    QLabel* Image7 = nullptr;
    QLabel* lblListTip = nullptr;
    QLabel* lblContentsTip = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintCurrentCard = nullptr;
    QAction* mnuPrintPreview = nullptr;
    QAction* mnuSeperater9 = nullptr;
    QAction* mnuPrevFile1 = nullptr;
    QAction* mnuPrevFile2 = nullptr;
    QAction* mnuPrevFile3 = nullptr;
    QAction* mnuSplashScreen = nullptr;
    QAction* mnuNewFilesUnicode = nullptr;
    QMenu* mnuCodePage = nullptr;

    // Everything the window keeps in the settings: read once at load, written once on leaving.
    void readSettings();
    void writeSettings();
    // Before leaving, a new card being typed is saved as Save stores it, or dropped. False when
    // the window must stay open with it.
    bool settleNewCard(Leaving how);
    // Save's steps for a new card; one that cannot be stored stays in the boxes, still being
    // added.
    bool storeNewCard();
    void buildControls();
    void buildMenus();
    // Options > Unicode for New Files and Options > Code Page: how card files hold text.
    void buildTextMenu(QMenu* options);
    void showTextSettings();
    void chooseCodePage(int number);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    QMenu* addMenu(QMenu* parent, const char* name, const QString& caption);
    void showRecordInBoxes(const StoredCard& card);
    // Empties the title and contents boxes: they hold no card of the file any more.
    void emptyBoxes();
    // Another program inserted or removed cards, so the shown card's number names another
    // card now: nothing was written; the list shows the file as it is.
    void cardFileChangedElsewhere();
    void insertAndShow(const StoredCard& card);
    // The layout a card written now takes: the open file's, or for a file with no cards the
    // one new files get.
    RecordLayout layoutForWriting(const std::filesystem::path& file);
    // Before the boxes' text goes into a file of `layout`: when the file cannot hold some of
    // its characters, says which and offers to convert the file to a Unicode card file. True
    // when the text can be stored whole (then `layout` is the file's layout, Unicode after a
    // conversion); false when the user kept the file as it is or the conversion failed.
    bool fileCanHoldBoxes(RecordLayout& layout);
    // Save's steps for the boxes: the card stored; kept in the boxes because the file cannot
    // hold its text and was not converted (the user said No, or the conversion failed and was
    // reported); or failed otherwise (reported).
    enum class SaveOutcome { Stored, KeptInBoxes, Failed };
    SaveOutcome saveBoxes();
    // The retitled card stored from the boxes, or else put back as it was before its title was
    // edited. False when neither could be done.
    bool storeRetitledCard();
    bool putBackCardOutOfFile();
    void stayRetitling();
    void discardNewCard();
    void forgetShownCard();
    void showStateWarning();
    void setProgress(int done, int total);
    // How far the title list must scroll sideways to show its longest title, in pixels.
    int listExtent(const TitleList& titles) const;
    // A change just made to the open file, for Undo.
    void recordCardChange(CardChange* change);
    void connectUndo();
    bool readyForUndo();
    // The card a change undone or redone ("undone", "redone") restored, or what went wrong.
    void showAfterCardChange(const CardChange& change, const QString& done);
    // The filter's box over the list, its menu items, and what the window does when it applies.
    void buildTitleFilter();
    void connectTitleFilter();
    void placeTitleFilter();
    // Empties and hides the box without a pass over the list: the titles are about to change.
    void putAwayTitleFilter();
    void onTitleFilterApplied();
    // A key typed in the list while the filter's box is shown goes on in the box.
    bool typeIntoTitleFilter(const QKeyEvent& key);
    // The status for the listed titles with no card shown: "N Cards", or under a filter
    // "12 of 3,402 cards".
    QString listStatus(int count) const;
    // The row of the file's listing (card number - 1) a row of the list shows; -1 for none.
    int listedRow(const QModelIndex& index) const;
    // Shows card `number` from the file, as choosing its title does.
    void showListedCard(int number);
    void onListCurrentChanged(int row);
    void onListClicked(int row);
    void removeShownCard();
    void showWarning(const QString& text, int widthTwips);
    void buildToolbar();
    void connectCommands();
    void runButton(int buttonIndex);
    void placeTip(int buttonIndex);
    void chooseCursor(int buttonIndex);
    void onMouseMoveOver(QObject* watched);
    void closeTipsWindow();
    void showTipsWindow(const QString& text);
    void leaveEditingThenSelect(int row);
    void keepContentsChange();
    // Says how many characters of a paste did not fit into the contents box.
    void tellWhatWasLeftOut(qsizetype leftOut);

    App& app_;
    SharedState& s_;
    TitleListModel* titles_ = nullptr;
    TitleFilter* filter_ = nullptr;
    QUndoStack* changes_ = nullptr;
    TitleFilterBar* filterBar_ = nullptr;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    bool clickAlreadyHandled_ = false;
    bool selectingByProgram_ = false;
    int progressWidth_ = -1;
    bool closeTipsArmed_ = false;
    bool leaving_ = false;
    bool pasting_ = false;
    QWidget* client_ = nullptr;
    QList<PictureButton*> buttons_;
    Tips* tips_ = nullptr;
    FileCommands* files_ = nullptr;
    PrintCommands* print_ = nullptr;
    MainLooks* looks_ = nullptr;
    QPointer<quidxClipboard> clipboardViewer_;
    QPointer<Search> searchWindow_;
    // The card a title edit took out of the file, as it was there.
    std::optional<StoredCard> cardOutOfFile_;
    // The shown card as read from the file (or as last written back); none while the boxes
    // hold no card of the file. A write-back, retitle or removal by number goes ahead only
    // while that record still holds this card.
    std::optional<StoredCard> shownRecord_;
    bool editsKeptFromFile_ = false;
    QCursor fingerCursor_;
    QCursor noHandCursor_;
};

}  // namespace quiddex
