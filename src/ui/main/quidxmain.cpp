#include "ui/main/quidxmain.h"

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/common/Yield.h"
#include "ui/main/TitleListModel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <cmath>

namespace quiddex {
namespace {

QLabel* makeLabel(QWidget* parent, const char* name, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QFrame* makeFrame(QWidget* parent, const char* name, QRect geometry) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    return frame;
}

// Halves go to the even neighbour, as every rounding in the program does.
long roundHalfEven(double x) { return std::lrint(x); }

}  // namespace

quidxmain::quidxmain(App& app) : app_(app), s_(app.state()) {
    setObjectName(QStringLiteral("quidxmain"));
    setWindowTitle(QStringLiteral("Quiddex"));
    // The window's own font; the list's sideways extent is measured in it.
    QFont own(QStringLiteral("Arial"));
    own.setPointSizeF(8.25);
    own.setItalic(true);
    setFont(own);
    buildControls();
    buildMenus();
}

quidxmain::~quidxmain() = default;

void quidxmain::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips(7125), twips(4170));
    setCentralWidget(client);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    client->setPalette(pal);

    Picture3 = makeFrame(client, "Picture3", twipsRect(60, 60, 7095, 375));
    Picture3->setAutoFillBackground(true);

    txtName = new QLineEdit(client);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(twipsRect(300, 600, 4695, 315));
    txtName->installEventFilter(this);

    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPointSizeF(8.25);
    boxFont.setItalic(false);

    txtComments = new QPlainTextEdit(client);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setGeometry(twipsRect(300, 1020, 4695, 2595));
    txtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComments->setFont(boxFont);
    txtComments->installEventFilter(this);

    titles_ = new TitleListModel(this);
    List1 = new QListView(client);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(5100, 600, 1755, 2985));
    List1->setFont(boxFont);
    List1->setModel(titles_);
    List1->setUniformItemSizes(true);
    List1->setTextElideMode(Qt::ElideNone);  // titles carry their padding blanks
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onListCurrentChanged(current.row()); });
    connect(List1, &QListView::clicked, this,
            [this](const QModelIndex& index) { onListClicked(index.row()); });

    QFont statusFont(QStringLiteral("Arial"));
    statusFont.setPointSizeF(8.25);
    statusFont.setItalic(false);

    PicFileName = makeFrame(client, "PicFileName", twipsRect(60, 3900, 4935, 255));
    PicFileName->setAutoFillBackground(true);
    lblFileName = makeLabel(PicFileName, "lblFileName", twipsRect(60, 0, 4815, 210));
    lblFileName->setAlignment(Qt::AlignCenter);
    lblFileName->setFont(statusFont);

    Picture2 = makeFrame(client, "Picture2", twipsRect(5040, 3900, 2055, 255));
    Picture2->setAutoFillBackground(true);
    lblViewing = makeLabel(Picture2, "lblViewing", twipsRect(60, 0, 1815, 210));
    lblViewing->setAlignment(Qt::AlignCenter);
    lblViewing->setFont(statusFont);

    lblLoading = makeLabel(Picture3, "lblLoading", twipsRect(5040, 60, 800, 255));
    lblLoading->setText(QStringLiteral("Refreshing"));
    lblLoading->hide();
    PicFrame = makeFrame(Picture3, "PicFrame", twipsRect(5880, 60, 1095, 195));
    PicFrame->setFrameShape(QFrame::Box);
    PicFrame->hide();
    PicProgress = makeFrame(PicFrame, "PicProgress", twipsRect(0, 0, 1035, 135));
    PicProgress->setAutoFillBackground(true);
    QPalette bar = PicProgress->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 128));
    PicProgress->setPalette(bar);
    PicProgress->hide();

    txtToolTip = new QLineEdit(Picture3);
    txtToolTip->setObjectName(QStringLiteral("txtToolTip"));
    txtToolTip->setReadOnly(true);
    txtToolTip->setGeometry(twipsRect(0, 10, 855, 285));
    txtToolTip->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    CloseTips = new QTimer(this);
    CloseTips->setObjectName(QStringLiteral("CloseTips"));
    CloseTips->setInterval(1);

    Displayer = new QTimer(this);
    Displayer->setObjectName(QStringLiteral("Displayer"));
    Displayer->setInterval(1000);
    connect(Displayer, &QTimer::timeout, this, &quidxmain::Displayer_Timer);
    Displayer->start();

    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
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
    mnuFile->addSeparator();
    QMenu* print = addMenu(mnuFile, "mnuPrint", QStringLiteral("&Print"));
    mnuPrint = print->menuAction();
    addItem(print, "mnuPrintAll", QStringLiteral("All Cards"));
    mnuPrintCurrentCard = addItem(print, "mnuPrintCurrentCard", QStringLiteral("Current Card"));
    mnuSeperater9 = mnuFile->addSeparator();
    mnuSeperater9->setObjectName(QStringLiteral("mnuSeperater9"));
    mnuPrevFile1 = addItem(mnuFile, "mnuPrevFile1", QStringLiteral("PrevFile1"));
    mnuPrevFile2 = addItem(mnuFile, "mnuPrevFile2", QStringLiteral("PrevFile2"));
    mnuPrevFile3 = addItem(mnuFile, "mnuPrevFile3", QStringLiteral("PrevFile3"));
    mnuFile->addSeparator();
    addItem(mnuFile, "mnuExit", QStringLiteral("E&xit"));

    QMenu* edit = addMenu(nullptr, "mnuEdit", QStringLiteral("&Edit"));
    addItem(edit, "mnuCut", QStringLiteral("Cu&t"));
    addItem(edit, "mnuCopy", QStringLiteral("&Copy"));
    addItem(edit, "mnuPaste", QStringLiteral("&Paste"));
    edit->addSeparator();
    addItem(edit, "mnuAddCard", QStringLiteral("&Add Card"));
    addItem(edit, "mnuSaveCard", QStringLiteral("&Save Card"));
    addItem(edit, "mnuDeleteCard", QStringLiteral("&Delete Card"));
    addItem(edit, "mnuEditTitle", QStringLiteral("&Edit Title"));

    QMenu* view = addMenu(nullptr, "mnuView", QStringLiteral("&View"));
    addItem(view, "mnuViewDefaultFile", QStringLiteral("&Default File"));
    addItem(view, "mnuTechNotes", QStringLiteral("&Technical Notes"));

    QMenu* options = addMenu(nullptr, "mnuOptions", QStringLiteral("&Options"));
    addItem(options, "mnuComPort", QStringLiteral("&Com Port"));
    addItem(options, "mnuPhoneDialer", QStringLiteral("&Phone Dialer"));
    addItem(options, "mnuDefaultFile", QStringLiteral("Set &Default File"));
    addItem(options, "mnuPassword", QStringLiteral("Set Pass&word"));
    addItem(options, "mnuFormColor", QStringLiteral("Set C&olors"));
    mnuSplashScreen = addItem(options, "mnuSplashScreen", QStringLiteral("No &Splash Screen"));
    mnuSplashScreen->setCheckable(true);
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

QAction* quidxmain::item(const QString& name) const { return items_.value(name); }

QMenu* quidxmain::menu(const QString& name) const { return menus_.value(name); }

void quidxmain::initialise() {
    s_.ProgramDir = QDir::currentPath();
    s_.SettingKey = QStringLiteral("AppDir");
    s_.SettingValue = s_.ProgramDir;
    app_.StoreSetting(s_.SettingApp, s_.SettingSection, s_.SettingKey, s_.SettingValue);
    QDir::setCurrent(s_.ProgramDir);
    s_.BrowseDir = s_.ProgramDir;
    s_.EditingTitle = false;
    s_.AddingCard = false;
}

void quidxmain::load() {
    try {
        s_.SettingKey = QStringLiteral("DefaultFile");
        s_.CurrentFile = app_.FetchSetting(s_.SettingApp, s_.SettingSection, s_.SettingKey);
        std::filesystem::path file = toPath(s_.CurrentFile);
        openCardFile(file);
        int count = CountCards(file);
        // No card is shown until a title is chosen, so nothing can be written over card 1
        // of the file by leaving an empty contents box.
        s_.CurrentCard = 0;
        lblViewing->setText(signedNumber(count) + QStringLiteral(" Cards"));
        RefreshFileNameBox();
        RefreshList();
    } catch (const std::exception&) {
        s_.CurrentFile.clear();
        ErrorMessage(1);
    }
}

void quidxmain::RefreshList() {
    try {
        titles_->clear();
        std::filesystem::path file = toPath(s_.CurrentFile);
        openCardFile(file);
        if (isLegacyFile(file)) {
            convertLegacyFile(file, [this](const std::filesystem::path& backup) {
                app_.prompter().inform(kProgramTitle,
                                       s_.CurrentFile + QStringLiteral("\r in version 1.02 has been saved as\r") +
                                           QFile::decodeName(backup.c_str()));
            });
        }

        lblLoading->show();
        PicFrame->show();
        PicProgress->show();
        progressWidth_ = -1;
        yieldToEventsNow();

        RecordReader reader(file);
        int count = reader.count();
        std::vector<QString> titles;
        titles.reserve(static_cast<std::size_t>(count));
        for (auto block = reader.next(); !block.empty(); block = reader.next()) {
            for (const CardRecord& r : block) titles.push_back(fromFileBytes(r.title()));
            setProgress(static_cast<int>(titles.size()), count);
            yieldToEvents();
        }
        titles_->setTitles(std::move(titles));

        lblLoading->hide();
        PicFrame->hide();
        PicProgress->hide();
        yieldToEventsNow();

        lblViewing->setText(txtName->text().isEmpty() ? signedNumber(count) + QStringLiteral(" Cards")
                                                      : viewingText(count));
        SetHScroll();
    } catch (const std::exception&) {
        lblLoading->hide();
        PicFrame->hide();
        PicProgress->hide();
        ErrorMessage(0);
    }
}

void quidxmain::setProgress(int done, int total) {
    int width = total > 0 ? static_cast<int>(roundHalfEven(static_cast<double>(done) / total *
                                                           PicFrame->width()))
                          : 0;
    if (width == progressWidth_) return;  // repaint only when the bar actually grows
    progressWidth_ = width;
    PicProgress->resize(width, PicProgress->height());
}

QString quidxmain::viewingText(int count) const {
    return QStringLiteral("Viewing ") + signedNumber(s_.CurrentCard) + QStringLiteral(" of ") +
           signedNumber(count);
}

void quidxmain::showRecordInBoxes(const CardRecord& card) {
    txtName->setText(fromFileBytes(card.title()));
    txtComments->setPlainText(contentsForDisplay(card.contents()));
}

void quidxmain::OpenCurrentRecord() {
    try {
        std::filesystem::path file = toPath(s_.CurrentFile);
        openCardFile(file);
        int count = CountCards(file);
        if (count == 0) {
            txtName->clear();
            txtComments->clear();
            app_.prompter().message(kApplicationTitle, QStringLiteral("There are no records in this file"),
                                    PromptIcon::None, PromptButtons::Ok);
            return;
        }
        showRecordInBoxes(readRecord(file, s_.CurrentCard));
        lblViewing->setText(viewingText(count));
        const QString shown = txtName->text();
        for (int row = 0; row < titles_->count(); ++row) {
            if (titles_->title(row).compare(shown, Qt::CaseInsensitive) == 0) {
                selectListRow(row);
                break;
            }
        }
    } catch (const std::exception&) {
        app_.prompter().inform(kProgramTitle, QStringLiteral("File Error"), PromptIcon::Exclamation);
    }
}

void quidxmain::OpenEntryJustSaved() { OpenCurrentRecord(); }

void quidxmain::UpdateCurrentRecord() {
    if (s_.AddingCard) return;
    // Writing back never reports anything: a failure leaves the file as it was.
    try {
        CardRecord record = CardRecord::make(toFileBytes(txtName->text()), contentsForFile(txtComments->toPlainText()));
        std::filesystem::path file = toPath(s_.CurrentFile);
        int count = CountCards(file);
        if (count != 0 && s_.CurrentCard >= 1 && s_.CurrentCard <= count)
            writeRecord(file, s_.CurrentCard, record);
    } catch (const std::exception&) {
    }
}

void quidxmain::SaveTheRecord() {
    try {
        CardRecord record = CardRecord::make(toFileBytes(txtName->text()), contentsForFile(txtComments->toPlainText()));
        std::filesystem::path file = toPath(s_.CurrentFile);
        int count = CountCards(file);
        int placed = insertRecord(file, record, [](int, int) { yieldToEvents(); });
        if (placed <= count) {
            // The file was rewritten with the card inside it: the new number is known before
            // the list is refilled.
            s_.CurrentCard = placed;
            RefreshList();
        } else {
            RefreshList();
            s_.CurrentCard = placed;
        }
        OpenEntryJustSaved();
    } catch (const CardFileFullError&) {
        app_.prompter().inform(
            kProgramTitle,
            QStringLiteral("This card file already holds 32767 cards, the most a card file can hold.\r"
                           "The card was not saved."),
            PromptIcon::Exclamation);
    } catch (const std::exception&) {
        ErrorMessage(0);
    }
}

void quidxmain::RemoveCurrentCard() {
    std::filesystem::path file = toPath(s_.CurrentFile);
    int count = CountCards(file);
    removeRecord(file, s_.CurrentCard, [](int, int) { yieldToEvents(); });
    if (count == s_.CurrentCard) s_.CurrentCard = count - 1;
}

void quidxmain::ErrorMessage(qint16 MsgNumber) {
    if (MsgNumber == 1) {
        s_.CurrentFile.clear();
        return;
    }
    app_.prompter().inform(kProgramTitle, QStringLiteral("No File Specified"));
}

void quidxmain::RefreshFileNameBox() {
    const QString& path = s_.CurrentFile;
    QString shown = path;
    if (path.size() > 64) {
        QString tail = path.mid(path.lastIndexOf(QLatin1Char('/')));
        if (tail.size() <= 60)
            shown = path.left(60 - tail.size()) + QStringLiteral("...") + tail;
        else
            shown = tail.mid(1);
    }
    lblFileName->setText(shown);
    if (txtName->text().isEmpty()) lblViewing->clear();
}

void quidxmain::SetHScroll() {
    QString longest = QStringLiteral("x");
    for (int row = 0; row < titles_->count(); ++row) {
        QString bare = trimTrailingBlanks(titles_->title(row).left(64));
        if (bare.size() > longest.size()) longest = bare;
    }
    QString measure = longest + QStringLiteral("xxxxxx");
    int width = static_cast<int>(roundHalfEven(QFontMetricsF(font()).horizontalAdvance(measure)));
    int rowHeight = List1->fontMetrics().height() + 2;
    titles_->setItemSize(QSize(width, rowHeight));
}

void quidxmain::hideToolTip() { txtToolTip->hide(); }

int quidxmain::horizontalExtent() const { return titles_->itemSize().width(); }

void quidxmain::selectListRow(int row) {
    selectingByProgram_ = true;
    List1->setCurrentIndex(titles_->index(row));
    selectingByProgram_ = false;
    List1_Click();
}

void quidxmain::onListCurrentChanged(int) {
    if (selectingByProgram_) return;
    // A mouse press that changes the row is followed by a click on the same row; that click
    // must not read the card a second time.
    clickAlreadyHandled_ = QApplication::mouseButtons() != Qt::NoButton;
    List1_Click();
}

void quidxmain::onListClicked(int) {
    if (clickAlreadyHandled_) {
        clickAlreadyHandled_ = false;
        return;
    }
    List1_Click();
}

void quidxmain::List1_Click() {
    txtName->setEnabled(false);
    QFont bold = txtName->font();
    bold.setBold(true);
    txtName->setFont(bold);
    try {
        std::filesystem::path file = toPath(s_.CurrentFile);
        int count = CountCards(file);
        QModelIndex current = List1->currentIndex();
        s_.CurrentCard = current.isValid() ? current.row() + 1 : 0;
        if (s_.CurrentCard == 0) return;
        CardRecord card = readRecord(file, s_.CurrentCard);
        lblViewing->setText(viewingText(count));
        showRecordInBoxes(card);
    } catch (const std::exception&) {
        // The list stands for a file that can no longer be read; the boxes keep what they show.
    }
}

void quidxmain::Displayer_Timer() {
    if (s_.CurrentFile.isEmpty()) return;
    try {
        int count = CountCards(toPath(s_.CurrentFile));
        if (lblViewing->text().isEmpty()) lblViewing->setText(signedNumber(count) + QStringLiteral(" Cards"));
    } catch (const std::exception&) {
        // A file that cannot be measured now is looked at again on the next tick.
    }
}

bool quidxmain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtName) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QFont f = txtName->font();
            f.setBold(event->type() == QEvent::FocusIn);
            txtName->setFont(f);
        }
    } else if (watched == txtComments && event->type() == QEvent::FocusOut) {
        if (!txtComments->toPlainText().isEmpty()) UpdateCurrentRecord();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quiddex
