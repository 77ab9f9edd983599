#include "ui/main/quidxmain.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "cardstore/CardFile.h"
#include "cardstore/LegacyCardFile.h"
#include "ui/export/PrintCommands.h"
#include "ui/dialer/DialerCommands.h"
#include "ui/export/TextExportCommand.h"
#include "ui/contacts/ContactsWindow.h"
#include "ui/files/BackupsWindow.h"
#include "ui/help/HelpPictures.h"
#include "ui/import/quidxImportFileOpen.h"
#include "ui/files/FileCommands.h"
#include "ui/lock/quidxchangePassword.h"
#include "ui/help/HelpCommands.h"
#include "ui/help/SplashSetting.h"
#include "ui/looks/MainLooks.h"
#include "ui/main/ContentsLengthLimit.h"
#include "ui/main/Tips.h"
#include "ui/main/TitleListView.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/main/CardChanges.h"
#include "ui/main/TitleListModel.h"

#include "ui/common/AccessibleControls.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FitText.h"
#include "ui/common/PictureButton.h"
#include "ui/common/ReadOnlyLook.h"
#include "ui/main/ToolbarButtons.h"

#include <QAction>
#include <QIcon>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUndoStack>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <stdexcept>

namespace quiddex {
namespace {

QLabel* makeLabel(QWidget* parent, const char* name, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    // File names and titles are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* makeFrame(QWidget* parent, const char* name, QRect geometry) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    return frame;
}

void setColours(QWidget* w, QPalette::ColorRole role, const QColor& colour,
                std::optional<QColor> text = std::nullopt) {
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, role, colour);
        if (text) pal.setColor(group, role == QPalette::Window ? QPalette::WindowText : QPalette::Text, *text);
    }
    w->setPalette(pal);
}

QLineEdit* makeTipBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    setColours(box, QPalette::Base, QColor(255, 255, 192), QColor(Qt::black));
    // A tip only shows something: the mouse reaches whatever lies beneath it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->hide();
    return box;
}

// Widens a label whose longest text would not fit: a centred one about its centre, any other
// to the right, and never past the inside of what holds it.
void widenForLongest(QLabel* label, const QStringList& texts) {
    qreal longest = 0;
    for (const QString& text : texts) longest = std::max(longest, QFontMetricsF(label->font()).horizontalAdvance(text));
    const int needed = qCeil(longest) + label->width() - label->contentsRect().width();
    if (needed <= label->width()) return;
    const QRect room = label->parentWidget()->contentsRect();
    QRect placed = label->geometry();
    const int width = std::min(needed, room.width());
    if (label->alignment() & Qt::AlignHCenter) placed.moveLeft(placed.center().x() - width / 2);
    placed.setWidth(width);
    if (placed.right() > room.right()) placed.moveRight(room.right());
    if (placed.left() < room.left()) placed.moveLeft(room.left());
    label->setGeometry(placed);
}

}  // namespace

quidxmain::quidxmain(App& app) : app_(app), s_(app.state()) {
    loadPictureResources();
    setObjectName(QStringLiteral("quidxmain"));
    setWindowTitle(QStringLiteral("Quiddex"));
    // The window's own font; the list's sideways extent is measured in it.
    setFont(designFont(QStringLiteral("Arial"), 8.25, true));
    fingerCursor_ = drawnCursor(QStringLiteral(":/cursors/finger.svg"), {10, 1});
    noHandCursor_ = drawnCursor(QStringLiteral(":/cursors/nohand.svg"), {16, 16});
    buildControls();
    buildToolbar();
    buildMenus();
    files_ = new FileCommands(app_, *this, this);
    print_ = new PrintCommands(app_, *this);
    looks_ = new MainLooks(app_, *this, {client_, List1, txtName, txtComments});
    connectCommands();
    connect(this, &quidxmain::modeChanged, this, &quidxmain::updateActionStates);
}

quidxmain::~quidxmain() {
    // QWidget's destructor closes the window, which takes the focus off a toolbar button; the
    // button's signal must not reach this window once its own part is gone.
    for (PictureButton* button : buttons_) button->disconnect(this);
    // The stack empties itself as it goes, after the menu items it names changes in.
    changes_->disconnect(this);
}

void quidxmain::buildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(twips(7125), twips(4170));
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);
    setColours(client_, QPalette::Window, QColor(128, 128, 128));
    client_->setAutoFillBackground(true);
    auto* background = new QLabel(client_);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(client_->rect());
    background->setPixmap(QIcon(QStringLiteral(":/frame/background.svg")).pixmap(client_->size()));
    background->setAttribute(Qt::WA_TransparentForMouseEvents);

    Picture3 = makeFrame(client_, "Picture3", twipsRect(60, 60, 7095, 375));
    Picture3->setMouseTracking(true);
    Picture3->installEventFilter(this);

    const QFont boxFont = designFont(QStringLiteral("MS Sans Serif"), 8.25);

    txtName = new QLineEdit(client_);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setAccessibleName(QStringLiteral("Card title"));
    txtName->setGeometry(twipsRect(300, 600, 4695, 315));
    txtName->setFont(designFont(QStringLiteral("System"), 9.75));
    // Disabled while a card is only being read, and readable all the same.
    keepColoursWhenDisabled(txtName);
    // The box takes no more than the title field holds, so nothing typed is cut off on storing.
    // A card title's 64 characters, counted as the box counts them (UTF-16 units), which is
    // how a Unicode card file counts them too.
    txtName->setMaxLength(static_cast<int>(kTitleWidth));
    txtName->setMouseTracking(true);
    txtName->installEventFilter(this);

    txtComments = new QPlainTextEdit(client_);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setAccessibleName(QStringLiteral("Card text"));
    txtComments->setGeometry(twipsRect(300, 1020, 4695, 2595));
    txtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComments->setFont(boxFont);
    // Tab goes on to the next control, as in every other box: a card's text never traps the
    // keyboard.
    txtComments->setTabChangesFocus(true);
    setColours(txtComments, QPalette::Base, Qt::white, QColor(64, 64, 64));
    txtComments->installEventFilter(this);
    txtComments->viewport()->setMouseTracking(true);
    txtComments->viewport()->installEventFilter(this);
    auto* limit = new ContentsLengthLimit(txtComments, kContentsWidth);
    // A paste (or a drop) that did not fit is told about, once it is through; typing that stops
    // at the limit shows by itself.
    connect(limit, &ContentsLengthLimit::cutOff, this, [this](qsizetype leftOut, qsizetype putIn) {
        if (pasting_ || putIn > 1)
            QMetaObject::invokeMethod(this, [this, leftOut] { tellWhatWasLeftOut(leftOut); }, Qt::QueuedConnection);
    });

    titles_ = new TitleListModel(this);
    List1 = new TitleListView(client_);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Card titles"));
    List1->setAccessibleDescription(QStringLiteral("Choose a card to show it"));
    List1->setFont(boxFont);
    setColours(List1, QPalette::Base, Qt::white, QColor(0, 0, 128));
    buildTitleFilter();
    List1->installEventFilter(this);
    List1->viewport()->setMouseTracking(true);
    List1->viewport()->installEventFilter(this);
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onListCurrentChanged(listedRow(current)); });
    connect(List1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { onListClicked(listedRow(index)); });

    txtFullTitle = makeTipBox(client_, "txtFullTitle", twipsRect(kFullTitleLeft, kFullTitleTop, 4515, 285));
    txtFullTitle->setAlignment(Qt::AlignCenter);
    txtFullTitle->setAccessibleName(QStringLiteral("Full title"));
    // A title of wide letters is wider than the window: the box floats above it, like a tip.
    txtFullTitle->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    txtFullTitle->setAttribute(Qt::WA_ShowWithoutActivating);

    Image7 = makeLabel(client_, "Image7", twipsRect(300, 660, 30, 210));
    Image7->setPixmap(QIcon(QStringLiteral(":/frame/marker.svg")).pixmap(Image7->size()));
    Image7->setMouseTracking(true);
    Image7->installEventFilter(this);

    // The two hint spots: a small question mark beside the list and the contents box.
    lblListTip = makeLabel(client_, "lblListTip", twipsRect(4980, 660, 135, 195));
    lblContentsTip = makeLabel(client_, "lblContentsTip", twipsRect(120, 1080, 195, 195));
    for (QLabel* spot : {lblListTip, lblContentsTip}) {
        spot->setText(QStringLiteral("?"));
        spot->setAlignment(Qt::AlignCenter);
        QFont mark = designFont(QStringLiteral("Arial"), 7);
        // Black and bold on the grey spot: a pale yellow mark there reads at under 4:1, and a thin
        // one at this size never reaches its full colour.
        mark.setBold(true);
        spot->setFont(mark);
        setColours(spot, QPalette::Window, QColor(128, 128, 128), QColor(Qt::black));
        spot->setCursor(Qt::PointingHandCursor);
        spot->setMouseTracking(true);
        spot->installEventFilter(this);
    }
    lblListTip->setAccessibleName(QStringLiteral("Hint on the titles"));
    lblContentsTip->setAccessibleName(QStringLiteral("Hint on the card text"));

    const QFont statusFont = designFont(QStringLiteral("Arial"), 8.25);
    // A sunken frame on the status line with a centred label inside it.
    auto statusBox = [&](const char* frameName, QRect frame, const char* labelName, QRect label) {
        QFrame* box = makeFrame(client_, frameName, frame);
        box->setFrameShape(QFrame::Panel);
        box->setFrameShadow(QFrame::Sunken);
        // A grey panel of its own, so the black status text stays readable whatever colour the
        // user gives the window.
        box->setAutoFillBackground(true);
        setColours(box, QPalette::Window, QColor(128, 128, 128));
        QLabel* text = makeLabel(box, labelName, label);
        text->setAlignment(Qt::AlignCenter);
        text->setFont(statusFont);
        setColours(text, QPalette::Window, QColor(128, 128, 128), QColor(Qt::black));
        return std::pair{box, text};
    };
    std::tie(PicFileName, lblFileName) =
        statusBox("PicFileName", twipsRect(60, 3900, 4935, 255), "lblFileName", twipsRect(60, 0, 4815, 210));
    std::tie(Picture2, lblViewing) =
        statusBox("Picture2", twipsRect(5040, 3900, 2055, 255), "lblViewing", twipsRect(60, 0, 1815, 210));
    widenForLongest(lblViewing, {QStringLiteral("Viewing ") + signedNumber(kMaxCards) + QStringLiteral(" of ") +
                                     signedNumber(kMaxCards),
                                 signedNumber(kMaxCards) + QStringLiteral(" Cards"), QStringLiteral("Adding Card"),
                                 QStringLiteral("Editing Title"), QStringLiteral("Exporting "),
                                 QStringLiteral("32,767 of 32,767 cards"), QStringLiteral("Hidden by the filter")});
    exposeAsCaptioned(lblFileName, QStringLiteral("Card file"));
    exposeAsCaptioned(lblViewing, QStringLiteral("Status"));

    lblLoading = makeLabel(Picture3, "lblLoading", twipsRect(5040, 60, 800, 255));
    lblLoading->setText(QStringLiteral("Refreshing"));
    lblLoading->setFont(statusFont);
    widenForLongest(lblLoading, {lblLoading->text()});
    lblLoading->hide();
    PicFrame = makeFrame(Picture3, "PicFrame", twipsRect(5880, 60, 1095, 195));
    PicFrame->setFrameShape(QFrame::Box);
    PicFrame->hide();
    PicProgress = makeFrame(PicFrame, "PicProgress", twipsRect(0, 0, 1035, 135));
    PicProgress->setAutoFillBackground(true);
    setColours(PicProgress, QPalette::Window, QColor(0, 0, 128));
    PicProgress->hide();

    txtWarning = new QLineEdit(Picture3);
    txtWarning->setObjectName(QStringLiteral("txtWarning"));
    txtWarning->setAccessibleName(QStringLiteral("Warning"));
    txtWarning->setGeometry(twipsRect(4920, 0, 1710, 330));
    txtWarning->setReadOnly(true);
    txtWarning->setFocusPolicy(Qt::NoFocus);
    txtWarning->setAlignment(Qt::AlignCenter);
    txtWarning->setFont(designFont(QStringLiteral("Times New Roman"), 9.75));
    setColours(txtWarning, QPalette::Base, Qt::white, QColor(128, 64, 0));
    txtWarning->hide();

    txtToolTip = makeTipBox(Picture3, "txtToolTip", twipsRect(0, 10, 855, 285));
    txtToolTip->setAccessibleName(QStringLiteral("Button tip"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &quidxmain::Timer1_Timer);

    CloseTips = new QTimer(this);
    CloseTips->setObjectName(QStringLiteral("CloseTips"));
    CloseTips->setInterval(1);
    connect(CloseTips, &QTimer::timeout, this, &quidxmain::CloseTips_Timer);
    startCloseTips();

    Displayer = new QTimer(this);
    Displayer->setObjectName(QStringLiteral("Displayer"));
    Displayer->setInterval(1000);
    connect(Displayer, &QTimer::timeout, this, &quidxmain::Displayer_Timer);
    Displayer->start();

    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

void quidxmain::buildToolbar() {
    for (std::size_t i = 0; i < kToolbarButtons.size(); ++i) {
        const ToolbarButton& b = kToolbarButtons[i];
        const QString name = QLatin1String(b.name);
        auto* button = new PictureButton(name, QStringLiteral(":/toolbar/") + name + QStringLiteral(".svg"),
                                         Picture3);
        exposeAsButton(button, QString::fromLatin1(b.tip).trimmed());
        int height = name == QLatin1String("picCloseFile") ? kCloseButtonHeight : kButtonHeight;
        button->setGeometry(twipsRect(b.left, 0, kButtonWidth, height));
        button->setCursor(fingerCursor_);
        const int index = static_cast<int>(i);
        connect(button, &PictureButton::clicked, this, [this, index] { runButton(index); });
        connect(button, &PictureButton::mouseMoved, this, [this, button] { onMouseMoveOver(button); });
        if (name != QLatin1String("picPrint")) {
            connect(button, &PictureButton::focusLost, this, [this] {
                txtToolTip->hide();
                Timer1->stop();
            });
        }
        buttons_.append(button);
    }
    txtToolTip->raise();
}

QAction* quidxmain::addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    items_.insert(QLatin1String(name), item);
    return item;
}

QMenu* quidxmain::addMenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menus_.insert(QLatin1String(name), menu);
    items_.insert(QLatin1String(name), menu->menuAction());
    return menu;
}

void quidxmain::buildMenus() {
    mnuFile = addMenu(nullptr, "mnuFile", QStringLiteral("&File"));
    addItem(mnuFile, "mnuNewFile", QStringLiteral("&New"));
    addItem(mnuFile, "mnuOpenFile", QStringLiteral("&Open"));
    addItem(mnuFile, "mnuClose", QStringLiteral("&Close"));
    addItem(mnuFile, "mnuSaveAs", QStringLiteral("&Save As"));
    addItem(mnuFile, "mnuDeleteFile", QStringLiteral("&Delete"));
    mnuFile->addSeparator();
    addItem(mnuFile, "mnuImport", QStringLiteral("&Import *.crd"));
    addItem(mnuFile, "mnuExport", QStringLiteral("&Export *.txt"));
    QMenu* importContacts = addMenu(mnuFile, "mnuImportContacts", QStringLiteral("Impo&rt Contacts"));
    addItem(importContacts, "mnuImportVCard", QStringLiteral("&vCard (*.vcf)"));
    addItem(importContacts, "mnuImportCsv", QStringLiteral("&CSV (*.csv)"));
    QMenu* exportContacts = addMenu(mnuFile, "mnuExportContacts", QStringLiteral("Expor&t Contacts"));
    addItem(exportContacts, "mnuExportVCard", QStringLiteral("&vCard (*.vcf)"));
    addItem(exportContacts, "mnuExportCsv", QStringLiteral("&CSV (*.csv)"));
    addItem(mnuFile, "mnuConvertUnicode", QStringLiteral("Convert to &Unicode"));
    addItem(mnuFile, "mnuBackups", QStringLiteral("&Backups..."));
    mnuFile->addSeparator();
    QMenu* print = addMenu(mnuFile, "mnuPrint", QStringLiteral("&Print"));
    mnuPrint = print->menuAction();
    addItem(print, "mnuPrintAll", QStringLiteral("All Cards"));
    mnuPrintCurrentCard = addItem(print, "mnuPrintCurrentCard", QStringLiteral("Current Card"));
    mnuPrintPreview = addItem(mnuFile, "mnuPrintPreview", QStringLiteral("Print Pre&view"));
    addItem(mnuFile, "mnuPageSetup", QStringLiteral("Pa&ge Setup..."));
    // "Seperater" is the program's own spelling of this name, kept so it can be found.
    mnuSeperater9 = mnuFile->addSeparator();
    mnuSeperater9->setObjectName(QStringLiteral("mnuSeperater9"));
    mnuPrevFile1 = addItem(mnuFile, "mnuPrevFile1", QStringLiteral("PrevFile1"));
    mnuPrevFile2 = addItem(mnuFile, "mnuPrevFile2", QStringLiteral("PrevFile2"));
    mnuPrevFile3 = addItem(mnuFile, "mnuPrevFile3", QStringLiteral("PrevFile3"));
    mnuFile->addSeparator();
    addItem(mnuFile, "mnuExit", QStringLiteral("E&xit"));

    QMenu* edit = addMenu(nullptr, "mnuEdit", QStringLiteral("&Edit"));
    addItem(edit, "mnuUndo", QStringLiteral("&Undo"));
    addItem(edit, "mnuRedo", QStringLiteral("&Redo"));
    edit->addSeparator();
    addItem(edit, "mnuCut", QStringLiteral("Cu&t"));
    addItem(edit, "mnuCopy", QStringLiteral("&Copy"));
    addItem(edit, "mnuPaste", QStringLiteral("&Paste"));
    edit->addSeparator();
    addItem(edit, "mnuAddCard", QStringLiteral("&Add Card"));
    addItem(edit, "mnuSaveCard", QStringLiteral("&Save Card"));
    addItem(edit, "mnuDeleteCard", QStringLiteral("&Delete Card"));
    addItem(edit, "mnuEditTitle", QStringLiteral("&Edit Title"));
    // The toolbar's commands that have no other entry, so that none needs the pointer.
    addItem(edit, "mnuCancelEdit", QStringLiteral("Ca&ncel Add/Edit"));
    addItem(edit, "mnuDial", QStringLiteral("D&ial Phone Number"));
    edit->addSeparator();
    addItem(edit, "mnuFilterTitles", QStringLiteral("&Filter Titles"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction* filterTexts = addItem(edit, "mnuFilterTexts", QStringLiteral("Filter Te&xts Too"));
    filterTexts->setCheckable(true);
    filterTexts->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));

    QMenu* view = addMenu(nullptr, "mnuView", QStringLiteral("&View"));
    addItem(view, "mnuViewDefaultFile", QStringLiteral("&Default File"));
    addItem(view, "mnuTechNotes", QStringLiteral("&Technical Notes"));
    addItem(view, "mnuClipboardContents", QStringLiteral("&Clipboard Contents"));

    QMenu* options = addMenu(nullptr, "mnuOptions", QStringLiteral("&Options"));
    addItem(options, "mnuComPort", QStringLiteral("&Com Port"));
    addItem(options, "mnuPhoneDialer", QStringLiteral("&Phone Dialer"));
    addItem(options, "mnuDefaultFile", QStringLiteral("Set &Default File"));
    addItem(options, "mnuPassword", QStringLiteral("Set Pass&word"));
    addItem(options, "mnuFormColor", QStringLiteral("Set C&olors"));
    mnuSplashScreen = addItem(options, "mnuSplashScreen", QStringLiteral("No &Splash Screen"));
    mnuSplashScreen->setCheckable(true);
    buildTextMenu(options);
    options->addSeparator();
    QMenu* fonts = addMenu(options, "mnuFonts", QStringLiteral("Set &Fonts"));
    addItem(fonts, "mnuFontComments", QStringLiteral("Comments"));
    addItem(fonts, "mnuFontsList", QStringLiteral("List"));
    addItem(fonts, "mnuFontsTitle", QStringLiteral("Title"));

    // Search is a command on the menu bar itself.
    QAction* search = menuBar()->addAction(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("mnuSearch"));
    items_.insert(QStringLiteral("mnuSearch"), search);

    QMenu* help = addMenu(nullptr, "mnuHelp", QStringLiteral("&Help"));
    addItem(help, "mnuHelpContents", QStringLiteral("&Contents"));
    help->addSeparator();
    addItem(help, "mnuAbout", QStringLiteral("&About Quiddex"));

    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void quidxmain::connectCommands() {
    auto on = [this](const char* name, auto handler) {
        connect(item(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    on("mnuAddCard", [this] { AddCard(); });
    on("mnuSaveCard", [this] { SaveCard(SaveForm::Menu); });
    on("mnuDeleteCard", [this] { DeleteCard(); });
    on("mnuEditTitle", [this] { EditTitle(); });
    on("mnuExit", [this] { Exit(); });
    on("mnuCut", [this] { Cut(); });
    on("mnuCopy", [this] { Copy(); });
    on("mnuPaste", [this] { Paste(); });
    buttonCommands[QStringLiteral("picCut")] = [this] { Cut(); };
    buttonCommands[QStringLiteral("picCopy")] = [this] { Copy(); };
    buttonCommands[QStringLiteral("picPaste")] = [this] { Paste(); };
    buttonCommands[QStringLiteral("picClipboardContents")] = [this] { showClipboard(); };
    on("mnuClipboardContents", [this] { showClipboard(); });
    on("mnuCancelEdit", [this] { CancelEdit(CancelForm::Toolbar); });
    on("mnuSearch", [this] {
        startCloseTips();
        showSearch();
    });
    connectTitleFilter();
    connectUndo();

    // File commands leave the shown card: one being retitled goes back into the file first.
    auto leavingCard = [this](std::function<void()> command) {
        return [this, command] {
            if (putBackRetitledCard()) command();
        };
    };
    on("mnuNewFile", leavingCard([this] { files_->mnuNewFile_Click(); }));
    on("mnuOpenFile", leavingCard([this] { files_->mnuOpenFile_Click(); }));
    on("mnuClose", leavingCard([this] { files_->mnuClose_Click(); }));
    on("mnuSaveAs", leavingCard([this] { files_->mnuSaveAs_Click(); }));
    on("mnuDeleteFile", leavingCard([this] { files_->mnuDeleteFile_Click(); }));
    on("mnuDefaultFile", leavingCard([this] { files_->mnuDefaultFile_Click(); }));
    on("mnuViewDefaultFile", leavingCard([this] { files_->mnuViewDefaultFile_Click(); }));
    // The export reads the file, so a card out of it for a title edit goes back first.
    on("mnuExport", leavingCard([this] { TextExportCommand(app_, *this).mnuExport_Click(); }));
    on("mnuPrintCurrentCard", [this] { print_->mnuPrintCurrentCard_Click(); });
    on("mnuPrintAll", leavingCard([this] { print_->mnuPrintAll_Click(); }));
    on("mnuPrintPreview", leavingCard([this] { print_->mnuPrintPreview_Click(); }));
    on("mnuPageSetup", [this] { print_->mnuPageSetup_Click(); });
    buttonCommands[QStringLiteral("picPrint")] = [this] { print_->picPrint_Click(); };
    on("mnuImport", [this] { showImportFileOpen(app_); });
    using Direction = ContactsWindow::Direction;
    auto contacts = [this, leavingCard](Direction direction, ContactFormat format) {
        return leavingCard([this, direction, format] { showContactsWindow(app_, *this, direction, format); });
    };
    on("mnuImportVCard", contacts(Direction::Import, ContactFormat::VCard));
    on("mnuImportCsv", contacts(Direction::Import, ContactFormat::Csv));
    on("mnuExportVCard", contacts(Direction::Export, ContactFormat::VCard));
    on("mnuExportCsv", contacts(Direction::Export, ContactFormat::Csv));
    on("mnuConvertUnicode", leavingCard([this] { ConvertToUnicode(); }));
    on("mnuBackups", leavingCard([this] { showBackupsWindow(app_, *this); }));
    on("mnuPrevFile1", leavingCard([this] { files_->mnuPrevFile_Click(1); }));
    on("mnuPrevFile2", leavingCard([this] { files_->mnuPrevFile_Click(2); }));
    on("mnuPrevFile3", leavingCard([this] { files_->mnuPrevFile_Click(3); }));
    on("mnuFormColor", [this] { looks_->showColorWindow(); });
    on("mnuFontComments", [this] { looks_->chooseFont(FontTarget::Comments); });
    on("mnuFontsList", [this] { looks_->chooseFont(FontTarget::List); });
    on("mnuFontsTitle", [this] { looks_->chooseFont(FontTarget::Title); });
    buttonCommands[QStringLiteral("picOpenFile")] = leavingCard([this] { files_->mnuOpenFile_Click(); });
    buttonCommands[QStringLiteral("picCloseFile")] = leavingCard([this] { files_->mnuClose_Click(); });
    openNewFileWindow = [this] { files_->mnuNewFile_Click(); };
    // The dialer: the toolbar's dial button and its two windows on the Options menu.
    auto* dialer = new DialerCommands(app_, this);
    buttonCommands[QStringLiteral("picModem")] = [dialer] { dialer->picModem_Click(); };
    on("mnuDial", [dialer] { dialer->picModem_Click(); });
    on("mnuComPort", [dialer] { dialer->mnuComPort_Click(); });
    on("mnuPhoneDialer", [dialer] { dialer->mnuPhoneDialer_Click(); });
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { files_->mnuFile_Click(); });
    // Opening a menu of the menu bar hides a tip left on screen.
    for (QMenu* m : menus_) connect(m, &QMenu::aboutToShow, this, [this] { startCloseTips(); });
    connect(menu(QStringLiteral("mnuOptions")), &QMenu::aboutToShow, this, [this] {
        // The splash-screen item inverts the value read here, which stays in SettingValue.
        mnuSplashScreen->setChecked(splashSwitchedOff(app_.setting(keys::NoSplash)));
        showTextSettings();
    });

    // Help and information. Contents and About write the shown card back first.
    auto* help = new HelpCommands(app_, this);
    auto writingBack = [this](std::function<void()> command) {
        return [this, command] {
            if (!txtName->text().isEmpty()) UpdateCurrentRecord();
            command();
        };
    };
    on("mnuHelpContents", writingBack([help] { help->showContents(); }));
    on("mnuAbout", writingBack([help] { help->showAbout(); }));
    on("mnuTechNotes", [help] { help->showTechNotes(); });
    // The click leaves the check mark alone: the next opening of the Options menu shows the
    // new value.
    on("mnuSplashScreen", [this, help](bool checked) {
        mnuSplashScreen->setChecked(!checked);
        help->mnuSplashScreen_Click();
    });
    on("mnuPassword", [this] {
        if (!titleText().isEmpty()) UpdateCurrentRecord();
        quidxchangePassword::showFor(app_, this);
    });

    // The desktop's usual keys, where no key of the program's own is taken.
    item(QStringLiteral("mnuSearch"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    item(QStringLiteral("mnuExit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    item(QStringLiteral("mnuHelpContents"))->setShortcut(QKeySequence(Qt::Key_F1));
}

void quidxmain::runButton(int buttonIndex) {
    const QString name = QLatin1String(kToolbarButtons[static_cast<std::size_t>(buttonIndex)].name);
    if (name == QLatin1String("picAddCard")) AddCard();
    else if (name == QLatin1String("picDeleteCard")) DeleteCard();
    else if (name == QLatin1String("picCancel")) CancelEdit(CancelForm::Toolbar);
    else if (name == QLatin1String("picSave")) SaveCard(SaveForm::Toolbar);
    else if (name == QLatin1String("picEditTitle")) EditTitle();
    else if (auto command = buttonCommands.find(name); command != buttonCommands.end()) command->second();
}

QAction* quidxmain::item(const QString& name) const { return items_.value(name); }

QMenu* quidxmain::menu(const QString& name) const { return menus_.value(name); }

void quidxmain::initialise() {
    s_.ProgramDir = QDir::currentPath();
    app_.storeSetting(keys::AppDir, s_.ProgramDir);
    QDir::setCurrent(s_.ProgramDir);
    s_.BrowseDir = s_.ProgramDir;
    s_.mode_ = EditMode::Browsing;
    updateActionStates();
}

void quidxmain::load() {
    try {
        files_->DisplayFileList();
        readSettings();
        // A file named on the command line takes the default file's place; it opens once
        // start-up is through (after the password, when the lock is on).
        if (!app_.startFile().isEmpty()) return;
        s_.CurrentFile = app_.setting(keys::DefaultFile);
        // No default file is no failure: the window comes up with no file open.
        if (s_.CurrentFile.isEmpty()) return;
        std::filesystem::path file = toPath(s_.CurrentFile);
        openCardFile(file);
        // A default file that is there but cannot be read (no permission, not a plain file) or
        // holds no cards (a text, a picture) is one that cannot be opened: nothing of it is shown.
        checkCardFile(file);
        [[maybe_unused]] RecordReader readable(file);
        showOpenedFile(s_.CurrentFile);
        // At start-up the count is shown at once rather than on the next tick.
        Displayer_Timer();
    } catch (const std::exception& e) {
        s_.CurrentFile.clear();
        ErrorMessage(ErrorReport::ForgetFileQuietly, e);
    }
}

void quidxmain::showOpenedFile(const QString& path) {
    s_.CurrentFile = path;
    // No card of this file is shown yet: nothing may be written back under the number of a
    // card shown from the previous file, nor over card 1 by leaving an empty contents box.
    s_.CurrentCard = 0;
    emptyBoxes();
    putAwayTitleFilter();
    changes_->clear();
    RefreshFileNameBox();
    RefreshList();
    showStatus({});
}

void quidxmain::showNoFile() {
    s_.CurrentFile.clear();
    s_.CurrentCard = 0;
    emptyBoxes();
    putAwayTitleFilter();
    changes_->clear();
    titles_->clear();
    lblFileName->clear();
    showStatus({});
    SetHScroll();
}

void quidxmain::showRecentEntries(const QStringList& captions) {
    const std::array<QAction*, 3> entries{mnuPrevFile1, mnuPrevFile2, mnuPrevFile3};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString caption = i < static_cast<std::size_t>(captions.size()) ? captions[static_cast<qsizetype>(i)] : QString();
        entries[i]->setVisible(!caption.isEmpty());
        if (!caption.isEmpty()) entries[i]->setText(caption);
    }
    mnuSeperater9->setVisible(!captions.isEmpty() && !captions.front().isEmpty());
}

void quidxmain::showSplashSkipped(bool skipped) { mnuSplashScreen->setChecked(skipped); }

QString quidxmain::titleText() const { return txtName->text(); }

QString quidxmain::contentsText() const { return txtComments->toPlainText(); }

void quidxmain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    const bool desktopColours =
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (desktopColours && looks_) looks_->SetColor();
}

QFont quidxmain::titleFont() const { return txtName->font(); }

QFont quidxmain::contentsFont() const { return txtComments->font(); }

QString quidxmain::selectedOrWholeContents() const {
    const QString selected = txtComments->textCursor().selectedText();
    return selected.isEmpty() ? txtComments->toPlainText() : selected;
}

QString quidxmain::statusText() const { return lblViewing->text(); }

void quidxmain::showStatus(const QString& text) {
    if (text == lblViewing->text()) return;
    lblViewing->setText(text);
    // A screen reader reads the status line out when it changes, as a sighted user sees it change.
    announceTextChange(lblViewing);
}

namespace {

constexpr int kDefaultPositionTwips = 1770;
// Beyond every screen either way, and well within what a coordinate can hold.
constexpr double kFarthestTwips = 1e9;
// How much of the window's top edge must lie on a screen for the user to find and drag it.
constexpr int kGrabWidth = 40;
constexpr int kGrabHeight = 10;

// A stored coordinate in twips; empty means the default. Anything else that is not a number
// ("nan" and "inf" included, which convert but name no place) cannot be placed, and that ends
// the start-up's loading like any failure there.
int storedTwips(const QString& text) {
    if (text.isEmpty()) return kDefaultPositionTwips;
    bool ok = false;
    double twipsValue = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(twipsValue)) throw std::runtime_error("the stored window position is not a number");
    return static_cast<int>(std::lrint(std::clamp(twipsValue, -kFarthestTwips, kFarthestTwips)));
}

// Whether enough of a window's top edge lies on one of the screens to be seen and dragged.
bool topEdgeOnAScreen(QPoint topLeft, int width) {
    const QRect edge(topLeft, QSize(width, kGrabHeight));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = edge & screen->geometry();
        if (seen.width() >= std::min(width, kGrabWidth) && seen.height() == kGrabHeight) return true;
    }
    return false;
}

}  // namespace

void quidxmain::readSettings() {
    // The window's own look and place.
    looks_->SetColor();
    SetTopLeft();
    looks_->SetFonts();
}

void quidxmain::SetTopLeft() {
    int top = storedTwips(app_.setting(keys::FormTop));
    move(x(), twips(top));
    int left = storedTwips(app_.setting(keys::FormLeft));
    move(twips(left), y());
    // A screen unplugged since, or an edited setting: the window must not come up out of sight.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && !topEdgeOnAScreen(pos(), client_->width()))
        move(primary->geometry().topLeft() + QPoint(twips(kDefaultPositionTwips), twips(kDefaultPositionTwips)));
}

void quidxmain::writeSettings() {
    // Only a position from which the window can be found again is kept; top before left.
    const int top = y() * kTwipsPerPixel;
    const int left = x() * kTwipsPerPixel;
    if (top > 0 && top < 4900) app_.storeSetting(keys::FormTop, QString::number(top));
    if (left > -3400 && left < 10800) app_.storeSetting(keys::FormLeft, QString::number(left));
}

bool quidxmain::holdsUnsavedNewCard() const {
    return isAdding() && (!txtName->text().isEmpty() || !txtComments->toPlainText().isEmpty());
}

bool quidxmain::storeNewCard() {
    if (s_.CurrentFile.isEmpty() || txtName->text().isEmpty()) return false;
    txtWarning->hide();
    Picture3->repaint();  // the warning is gone before the file is rewritten
    if (!SaveTheRecord()) {
        // The failure has been reported; the card is still the new card being added.
        updateActionStates();
        return false;
    }
    if (shownRecord_) recordCardChange(new CardAdded(toPath(s_.CurrentFile), *shownRecord_));
    setMode(EditMode::Browsing);
    SetHScroll();
    return true;
}

bool quidxmain::settleNewCard(Leaving how) {
    if (!holdsUnsavedNewCard()) return true;
    if (how == Leaving::Unattended) {
        // Nobody may be there to answer: what was typed is kept if it can be.
        storeNewCard();
        return true;
    }
    switch (app_.prompter().message(kProgramTitle, QStringLiteral("Save the new card?"), PromptIcon::Question,
                                    PromptButtons::YesNoCancel)) {
        case PromptAnswer::Yes: return storeNewCard();
        case PromptAnswer::No: discardNewCard(); return true;
        default: return false;
    }
}

bool quidxmain::leaveProgram(Leaving how) {
    if (leaving_) return true;
    leaving_ = true;
    writeSettings();
    const bool mayStay = how == Leaving::ByUser;
    // A new card the user wants kept, or a retitled card that could not go back into the file:
    // the window stays open with it. Unattended, the program ends all the same.
    if (!settleNewCard(how) || (!putBackRetitledCard() && mayStay)) {
        leaving_ = false;
        return false;
    }
    // Edits the file cannot hold, which the user kept from a conversion, keep the window open.
    if (!txtName->text().isEmpty() && !UpdateCurrentRecord() && editsKeptFromFile_ && mayStay) {
        leaving_ = false;
        return false;
    }
    closeTipsWindow();
    app_.endProgram();
    return true;
}

void quidxmain::Exit() { leaveProgram(Leaving::ByUser); }

void quidxmain::closeEvent(QCloseEvent* event) {
    if (leaving_ || leaveProgram(Leaving::ByUser))
        event->accept();
    else
        event->ignore();
}

bool quidxmain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            onMouseMoveOver(watched);
            // The hover spots take their moves, so the window beneath does not see them too.
            if (watched == Image7 || watched == lblListTip || watched == lblContentsTip) return true;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == txtName) {
                QFont f = txtName->font();
                f.setBold(event->type() == QEvent::FocusIn);
                txtName->setFont(f);
            } else if (watched == txtComments && event->type() == QEvent::FocusOut) {
                // An emptied text is an edit too; boxes that hold no card write nothing.
                UpdateCurrentRecord();
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (watched == List1 || watched == txtComments) {
                // Shift+F1, the desktop's "what is this" key, shows the keyboard the hint the "?"
                // spot beside the list or the box shows the mouse; the next key puts it away.
                if (key == Qt::Key_F1 && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
                    if (watched == List1) showListTip();
                    else showContentsTip();
                    return true;
                }
                closeTipsWindow();
            }
            if (watched == txtName && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                SaveCard(SaveForm::Toolbar);
                return true;
            }
            if (watched == txtName && key == Qt::Key_Escape) {
                CancelEdit(CancelForm::Escape);
                return true;
            }
            // The box's own paste keys paste as the Edit menu does.
            if (watched == txtComments && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
                Paste();
                return true;
            }
            if (watched == List1 && key == Qt::Key_Delete) {
                DeleteListedCard();
                return true;
            }
            if (watched == List1 && typeIntoTitleFilter(*static_cast<QKeyEvent*>(event))) return true;
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quiddex
