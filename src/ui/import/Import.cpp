/*
 * Imports a card file, named by the app state's ImportSource, into a temporary file that the save
 * dialog (quidxImportFileSave) works from. An automatic import asks for the card count, then reads
 * each title and each card text by index through CardfileReader. If the count exceeds the file's
 * own, or a read of the source fails, the window offers a manual import instead: it reads the
 * titles leniently, then scans the zero-separated pieces after the last title and asks about short
 * ones. Each run, Cancel, Back and every close delete the temporary file. The shown title and text
 * keep their raw bytes, so a change of code page can decode them again; once an import is held,
 * Save is allowed only in the code page the cards were read in.
 */
#include "ui/import/Import.h"

#include "app/App.h"
#include "cardstore/CardText.h"
#include "import/ImportRecords.h"
#include "import/ZeroSplitScan.h"
#include "platform/FailureAdvice.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/common/Yield.h"
#include "ui/files/DialogSupport.h"
#include "ui/import/quidxImportFileOpen.h"
#include "ui/import/quidxImportFileSave.h"
#include "ui/main/quidxmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QSvgRenderer>

#include <cmath>

namespace quiddex {
namespace {

// Progress is drawn at most once per this many milliseconds (screenDue), and always for the last
// item, so a long import is not slowed by repainting for every card.
constexpr int kScreenIntervalMs = 15;
const QString kImportTitle = QStringLiteral("Quiddex Import");
const QString kCountPrompt = QStringLiteral(
    "If the file to import contains more than 255 cards,\r"
    "please enter the correct number of cards here.\r"
    "Click okay to continue.");
// Shown by automaticImportFailed, which then offers the manual import.
const QString kLongRecord = QStringLiteral(
    "A long record has caused an error in the import process\rPlease use manual import");

// The file-name caption: a long file name is shortened in its middle when drawn, so the words
// around it stay readable; text() and the tip keep the whole caption.
class FileNameCaption : public QLabel {
public:
    using QLabel::QLabel;

    // Keeps the three parts so that shown() can shorten only the name. The tip carries the whole
    // caption only when the drawn one was shortened.
    void setCaption(const QString& before, const QString& name, const QString& after) {
        before_ = before;
        name_ = name;
        after_ = after;
        setText(before + name + after);
        setToolTip(shown() == text() ? QString() : text());
    }

protected:
    // Replaces QLabel's own drawing with the fitted caption, in the label's alignment, palette,
    // enabled state and text role.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shown(),
                              foregroundRole());
    }

private:
    QString shown() const {
        // A text set otherwise than as a caption counts as a name alone.
        const bool parts = text() == before_ + name_ + after_;
        // The width left after kMargin on each side; e.g. a contents rect 400 pixels wide leaves
        // 394 pixels for fittedCaption.
        return fittedCaption(fontMetrics(), contentsRect().width() - 2 * kMargin, parts ? before_ : QString(),
                             parts ? name_ : text(), parts ? after_ : QString());
    }

    static constexpr int kMargin = 3;
    QString before_, name_, after_;
};

// Gives a label, new or passed in, the panels' look: bold, centred, plain text, navy text. Passing
// a label in lets the FileNameCaption subclass take the same look.
QLabel* panelLabel(QWidget* parent, const char* name, const QRect& place, QLabel* label = nullptr) {
    if (!label) label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(colours);
    return label;
}

// A sunken panel; the labels inside it are placed from its own origin.
QFrame* panel(QWidget* parent, const char* name, const QRect& place) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}

// The manual import's questions fall into classes by length.
enum class Treatment { Drop, AskAcceptOnYes, AskDropOnNo, Accept };

// Pieces of 0–2 bytes are dropped without asking. Pieces of 3–4 bytes are asked about and kept
// only on Yes. Pieces of 5–8 bytes are asked about and dropped only on No, so Cancel keeps them.
// Pieces of 9 bytes and up are kept without asking. E.g. a 6-byte piece answered with Cancel is
// kept.
Treatment treatmentOf(std::size_t length) {
    if (length <= 2) return Treatment::Drop;
    if (length <= 4) return Treatment::AskAcceptOnYes;
    if (length <= 8) return Treatment::AskDropOnNo;
    return Treatment::Accept;
}

// Trims spaces only, not tabs or other blanks. An empty or all-space view gives an empty one. E.g.
// "  ab " gives "ab": first is 2, last is 3, length is 2.
std::string_view trimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Reads a leading sign and number, skipping spaces and tabs before and after the sign and ignoring
// anything after the digits, then rounds to a whole number. Text with no digits gives 0. E.g.
// "12.5 cards" gives 12, "- 3.7" gives -4 and ".5" gives 0.
long long leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[ \\t]*([-+]?)[ \\t]*(\\d*)(?:\\.(\\d*))?"));
    const QRegularExpressionMatch m = number.match(text);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty()) return 0;
    // Rebuilt without the sign. The added 0 leaves the value unchanged and gives an empty fraction
    // a digit, so "7." is read as "7.0".
    const double value = (whole + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble();
    const double rounded = std::nearbyint(std::min(value, 1e15));  // halves to even
    // The sign is applied after rounding and capping, so the cap holds for negative numbers too.
    return static_cast<long long>(m.captured(1) == QLatin1String("-") ? -rounded : rounded);
}

// Returns the whole caption when it fits. Otherwise only the name is shortened in its middle,
// between an intact before and after. If the room left for the name is no more than two ellipses
// wide, the whole caption is shortened instead.
QString fittedCaption(const QFontMetrics& metrics, int width, const QString& before, const QString& name,
                      const QString& after) {
    const QString whole = before + name + after;
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    const int room = width - metrics.horizontalAdvance(before + after);
    if (room <= metrics.horizontalAdvance(QStringLiteral("...")) * 2) {
        return metrics.elidedText(whole, Qt::ElideMiddle, width);
    }
    return before + metrics.elidedText(name, Qt::ElideMiddle, room) + after;
}

Import::Import(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("Import"));
    setWindowTitle(kImportTitle);
    // No control box (no close, minimise or maximise button): the window is left through its
    // own buttons.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    buildControls();
    // The repaint clock runs from construction, so screenDue first comes true once 15 ms have
    // passed.
    sinceScreen_.start();
    // The program may end with the window open (Exit, or a termination signal taking the same
    // way out): the temporary file goes then too, before the windows are taken down.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { deleteTempFile(); });
}

void Import::buildControls() {
    // The places below are in design twips, turned into pixels by twipsRect; the window keeps this
    // fixed size.
    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
    lblTitle = new QLabel(QStringLiteral("Titles"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(twipsRect(120, 120, 4500, 255));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Title"));
    List1->setGeometry(twipsRect(120, 375, 4500, 330));
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One line high: a sideways scroll bar would cover the title, so a title wider than the box
    // is shortened in its middle instead (showTitle).
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideMiddle);
    Label1 = new QLabel(QStringLiteral("Card Contents"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 810, 4500, 255));
    txtFileContents = new QPlainTextEdit(this);
    txtFileContents->setObjectName(QStringLiteral("txtFileContents"));
    txtFileContents->setAccessibleName(QStringLiteral("Card contents"));
    txtFileContents->setGeometry(twipsRect(120, 1065, 4500, 1575));
    txtFileContents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The code page under the text it reads, level with the foot of the buttons' column.
    lblCodePage = new QLabel(QStringLiteral("Code page:"), this);
    lblCodePage->setObjectName(QStringLiteral("lblCodePage"));
    lblCodePage->setGeometry(twipsRect(120, 2730, 900, 360));
    cboCodePage = new QComboBox(this);
    cboCodePage->setObjectName(QStringLiteral("cboCodePage"));
    cboCodePage->setAccessibleName(QStringLiteral("Code page"));
    cboCodePage->setGeometry(twipsRect(1020, 2730, 3600, 360));
    // Each item holds its code page number as data; chosenCodePage reads the number back from the
    // current item.
    for (int number : CodePage::supported()) {
        cboCodePage->addItem(QString::fromStdString(CodePage::get(number).displayName()), number);
    }
    cboCodePage->setCurrentIndex(cboCodePage->findData(classicCodePage().number()));
    lblCodePage->setBuddy(cboCodePage);

    // The buttons' column: each button is 375 twips high, and they are 480 twips apart.
    const int left = 4800, width = 1500, height = 375;
    cmdImport = button(this, "cmdImport", QStringLiteral("Import"), twipsRect(left, 375, width, height));
    cmdSave = button(this, "cmdSave", QStringLiteral("Save as"), twipsRect(left, 855, width, height));
    cmdBack = button(this, "cmdBack", QStringLiteral("Back"), twipsRect(left, 1335, width, height));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"), twipsRect(left, 1815, width, height));
    const QRect manualPlace = twipsRect(left, 2415, width, 675);
    // The manual import button and the logo share one place. The logo shows until an automatic
    // import fails; then the button replaces it, and a finished manual import swaps them back.
    cmdManImport = button(this, "cmdManImport", QStringLiteral("Manual Import"), manualPlace);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("PicLogo"));
    logo->setGeometry(manualPlace);
    // Drawn at the screen's pixel ratio and marked with it, so the SVG stays sharp while the label
    // lays it out at its logical size.
    QPixmap picture(manualPlace.size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(QStringLiteral(":/import/logo.svg")).render(&painter, QRectF(QPointF(0, 0), manualPlace.size()));
    painter.end();
    logo->setPixmap(picture);
    PicLogo = logo;
    cmdManImport->hide();

    Picture4 = panel(this, "Picture4", twipsRect(120, 3210, 6180, 405));
    // The file caption is a FileNameCaption given the panel label's look; setFileCaption relies on
    // that type.
    lblImportFile = panelLabel(Picture4, "lblImportFile", QRect(QPoint(0, 0), Picture4->size()),
                               new FileNameCaption(Picture4));
    lblImportFile->setAttribute(Qt::WA_TranslucentBackground);

    // The progress panel, centred in the window. PicProgress grows from the panel's left edge.
    // lblYellow, inside it, has the panel's full rect and the same text as lblGettingRecord, so
    // the bar shows the caption on yellow, lined up with the part the bar has not yet covered.
    Picture5 = panel(this, "Picture5", twipsRect((kDesignWidth - kPanelWidth) / 2, 3705, kPanelWidth, 405));
    const QRect inside(QPoint(0, 0), Picture5->size());
    lblGettingRecord = panelLabel(Picture5, "lblGettingRecord", inside);
    PicProgress = new QFrame(Picture5);
    PicProgress->setObjectName(QStringLiteral("PicProgress"));
    PicProgress->setGeometry(0, 0, 0, inside.height());
    PicProgress->setAutoFillBackground(true);
    QPalette grey = PicProgress->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    PicProgress->setPalette(grey);
    lblYellow = panelLabel(PicProgress, "lblYellow", inside);
    lblYellow->setAutoFillBackground(true);
    QPalette yellow = lblYellow->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    lblYellow->setPalette(yellow);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setGeometry(twipsRect(120, 4170, kDesignWidth - 240, 450));
    lblSummary->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblSummary->setTextFormat(Qt::PlainText);
    lblSummary->setWordWrap(true);

    connect(cmdImport, &QPushButton::clicked, this, &Import::cmdImport_Click);
    connect(cmdManImport, &QPushButton::clicked, this, &Import::cmdManImport_Click);
    connect(cmdSave, &QPushButton::clicked, this, &Import::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Import::cmdCancel_Click);
    connect(cmdBack, &QPushButton::clicked, this, &Import::cmdBack_Click);
    // A new code page decodes what is shown again and rechecks Save.
    connect(cboCodePage, &QComboBox::currentIndexChanged, this, &Import::codePageChosen);
}

// Also when the program ends with the window open.
Import::~Import() { deleteTempFile(); }

// The file-name part of the source path held in the app state.
QString Import::chosenName() const { return FileNameOnly(app_.state().ImportSource); }

void Import::setFileCaption(const QString& before, const QString& after) {
    // lblImportFile is always the FileNameCaption made in buildControls. The name is read from the
    // current source on each call.
    static_cast<FileNameCaption*>(lblImportFile)->setCaption(before, chosenName(), after);
}

const CodePage& Import::chosenCodePage() const { return CodePage::get(cboCodePage->currentData().toInt()); }

QString Import::decoded(std::string_view bytes) const {
    return QString::fromStdString(chosenCodePage().toUtf8(bytes));
}

// Keeps the raw title bytes so that codePageChosen can decode them again. A tip with the whole
// title is set only when the title is wider than the row.
void Import::showTitle(std::string_view title) {
    shownTitle_ = title;
    List1->clear();
    auto* item = new QListWidgetItem(decoded(title), List1);
    // The row as wide as the box, so that a wider title is shortened rather than scrolled.
    const int width = List1->width() - 2 * List1->frameWidth();
    item->setSizeHint(QSize(width, List1->sizeHintForRow(0)));
    if (List1->fontMetrics().horizontalAdvance(item->text()) > width) item->setToolTip(item->text());
}

// The raw text and the parts around it are kept for codePageChosen. Only the text is decoded; the
// parts before and after are already QStrings.
void Import::showText(const QString& before, std::string_view text, const QString& after) {
    shownBefore_ = before;
    shownText_ = text;
    shownAfter_ = after;
    // CR LF as the box's line breaks.
    txtFileContents->setPlainText(before + decoded(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + after);
}

// shownBefore_ and shownAfter_ are kept; codePageChosen uses them only while the box holds text.
void Import::clearShown() {
    List1->clear();
    txtFileContents->clear();
    shownTitle_.clear();
    shownText_.clear();
}

// Decodes the shown title and text again in the new code page. While an import is held, Save is
// allowed only in the code page it was read in. Switching to another code page disables Save,
// closes any open save dialog and explains why. Switching back restores the kept summary.
void Import::codePageChosen() {
    if (List1->count() > 0) showTitle(shownTitle_);
    if (!txtFileContents->document()->isEmpty()) showText(shownBefore_, shownText_, shownAfter_);
    if (!importedIn_) return;
    // The temporary file holds the cards as read in the code page they were imported in.
    const bool same = *importedIn_ == chosenCodePage().number();
    cmdSave->setEnabled(same);
    if (same) {
        lblSummary->setText(importedSummary_);
        return;
    }
    if (saveDialog_) saveDialog_->close();
    lblSummary->setText(QStringLiteral("The cards were imported in %1; import them again to save them in %2")
                            .arg(QString::fromStdString(CodePage::get(*importedIn_).displayName()),
                                 QString::fromStdString(chosenCodePage().displayName())));
}

// Records the import's code page and summary text; codePageChosen compares the one and restores
// the other.
void Import::importDone(const ImportText& text, const ImportSummary& summary) {
    importedIn_ = text.source().number();
    showSummary(summary);
    importedSummary_ = lblSummary->text();
    cmdSave->setEnabled(true);
}

// From here on, codePageChosen leaves Save and the summary alone.
void Import::forgetImport() {
    importedIn_.reset();
    importedSummary_.clear();
}

// The record layout follows the chosen code page and the newFilesUnicode setting.
ImportText Import::importText() const {
    const CodePage& source = chosenCodePage();
    return ImportText(source, importLayout(source, app_.cardTextSettings().newFilesUnicode));
}

void Import::load() {
    app_.mainWindow().hideToolTip();
    cmdSave->setEnabled(false);
    setFileCaption(QStringLiteral("File to Import: "), QString());
    PicProgress->resize(0, PicProgress->height());
    try {
        tempFile_ = newImportTempFile(importFolder());
    } catch (const FileError& e) {
        // The imports then fail to write and say so; the window still opens.
        writeFailureReason(e);
        tempFile_ = std::filesystem::path("/nonexistent/quiddex.tmp");
    }
    showInFront(this);
}

// Returns true when a temporary file was there, whether or not removing it worked (a failure is
// only noted), and false when there was none. cmdCancel_Click uses the result to reset the
// caption.
bool Import::deleteTempFile() {
    if (!fileStatus(tempFile_)) return false;
    try {
        removeFile(tempFile_);
    } catch (const FileError& e) {
        writeFailureReason(e);
    }
    return true;
}

void Import::setProgressCaption(const QString& text) {
    lblGettingRecord->setText(text);
    lblYellow->setText(text);
}

// True at most once per kScreenIntervalMs; the clock restarts each time it is true.
bool Import::screenDue() {
    if (sinceScreen_.elapsed() < kScreenIntervalMs) return false;
    sinceScreen_.restart();
    return true;
}

void Import::ShowImportProgress(int total, int done) {
    // The bar's width in twips is done/total of kBarWidth, rounded; e.g. 50 of 200 fills a
    // quarter. A total of 0 leaves the bar empty instead of dividing by zero.
    const double share = total == 0 ? 0.0 : static_cast<double>(done) / total * kBarWidth;
    PicProgress->resize(twips(static_cast<int>(std::nearbyint(share))), PicProgress->height());
}

// Proposes the file's stored count, or 0 when the file cannot be opened. A cancelled box gives 0.
// Typed text goes through leadingNumber and is held to -1..65536; e.g. "300 cards" gives 300 and
// "99999" gives 65536. Callers go on only when the result is above 0.
int Import::AskCardCount(const QString& boxTitle) {
    std::optional<CardfileReader> reader = openSource();
    const int proposed = reader ? reader->storedCount() : 0;
    std::optional<QString> typed = app_.prompter().input(boxTitle, kCountPrompt, QString::number(proposed));
    if (!typed) return 0;
    const long long n = leadingNumber(*typed);
    return static_cast<int>(std::clamp<long long>(n, -1, 65536));
}

// A source that cannot be opened is noted, and no reader is returned.
std::optional<CardfileReader> Import::openSource() {
    try {
        return CardfileReader(toPath(app_.state().ImportSource));
    } catch (const FileError& e) {
        writeFailureReason(e);
        return std::nullopt;
    }
}

// Writes titles 1..n to the temporary file and returns the source offset just past the last title,
// where the manual scan begins. In lenient mode an unreadable title is written empty, so that
// offset is then titleOffset(n) itself.
std::uint64_t Import::ImportTitles(CardfileReader& reader, int n, bool lenient, const ImportText& text) {
    ImportTitleWriter writer(tempFile_, text);
    std::string title;
    for (int i = 1; i <= n; ++i) {
        try {
            title = reader.title(i);
        } catch (const CardfileFormatError&) {
            if (!lenient) throw;
            title.clear();
        }
        writer.add(title);
        // Showing only when due, or for the last title, leaves the last title and a full bar on
        // screen at the end.
        if (screenDue() || i == n) {
            showTitle(title);
            setProgressCaption(QStringLiteral("Getting Title ") + QString::number(i));
            ShowImportProgress(n, i);
            repaintDuringWorkNow();
        }
    }
    writer.finish();
    return reader.titleOffset(n) + title.size();
}

void Import::WriteImportContents(ImportContentsWriter& writer, std::string_view text) {
    // The writer's returned count becomes ImportedRecords, which the progress caption and
    // showImportEnd show.
    ImportedRecords = writer.add(text);
}

void Import::showImportEnd() {
    setFileCaption(QString(), QStringLiteral(" Imported"));
    lblGettingRecord->setText(QString::number(ImportedRecords) + QStringLiteral(" Cards"));
}

void Import::showSummary(const ImportSummary& summary) {
    lblSummary->setText(QString::fromStdString(summaryLine(summary)));
}

void Import::automaticImportFailed() {
    // The import is dropped, and the manual import button takes the logo's place.
    ImportedRecords = 0;
    forgetImport();
    setFileCaption(QString(), QString());
    // The panel is emptied before the message, so no stale count shows on the bar behind it.
    setProgressCaption(QString());
    PicProgress->resize(0, PicProgress->height());
    app_.prompter().inform(kImportTitle, kLongRecord);
    cmdCancel->setEnabled(true);
    cmdManImport->show();
    PicLogo->hide();
    cmdSave->setEnabled(false);
}

// The temporary file cannot be used: everything is cleared and the partial file deleted before the
// message.
void Import::temporaryFileFailed(const FileError& failure) {
    ImportedRecords = 0;
    forgetImport();
    setFileCaption(QString(), QString());
    setProgressCaption(QString());
    PicProgress->resize(0, PicProgress->height());
    clearShown();
    deleteTempFile();
    cmdSave->setEnabled(false);
    app_.prompter().inform(kImportTitle,
                           QStringLiteral("The cards could not be imported.\r") +
                               QString::fromLocal8Bit(failureWithAdvice(failure, "\r")),
                           PromptIcon::Exclamation);
    cmdCancel->setEnabled(true);
}

void Import::cmdImport_Click() {
    // Cancel stays off until the run ends, and every return path turns it back on.
    cmdCancel->setEnabled(false);
    setFileCaption(QStringLiteral("Importing "), QString());
    ImportedRecords = 0;
    forgetImport();
    clearShown();
    lblSummary->clear();
    // The previous import's file is removed before the new run writes one.
    deleteTempFile();
    repaintDuringWorkNow();

    const int n = AskCardCount(QStringLiteral("Total Cards To Import"));
    std::optional<CardfileReader> reader = n > 0 ? openSource() : std::nullopt;
    if (!reader) {
        cmdCancel->setEnabled(true);
        return;
    }
    // Cards beyond the file's own count have no index entries, and a card file holds no more
    // than kMaxCards: either count fails as a malformed file does.
    bool whole = n <= reader->storedCount() && n <= kMaxCards;
    const ImportText text = importText();
    ImportSummary summary;
    summary.cardsInFile = reader->storedCount();
    summary.unicodeFile = text.target() == RecordLayout::Unicode;
    try {
        // E.g. a count of 300 for a file storing 255 skips all reading and goes straight to
        // automaticImportFailed.
        if (whole) {
            ImportTitles(*reader, n, false, text);
            ImportContentsWriter writer(tempFile_, text);
            for (int k = 1; k <= n; ++k) {
                CardExtra extra = CardExtra::None;
                const std::string cardText = reader->text(k, &extra);
                WriteImportContents(writer, cardText);
                summary.add(extra, cardText);
                if (screenDue() || k == n) {
                    setProgressCaption(QStringLiteral("Getting Record ") + QString::number(ImportedRecords));
                    ShowImportProgress(n, k);
                    showText(QStringLiteral("Record ") + signedNumber(k) + QStringLiteral("\n") +
                                 QString(18, QLatin1Char('-')) + QStringLiteral("\n"),
                             cardText, QStringLiteral("\n\n"));
                    repaintDuringWorkNow();
                }
            }
            writer.finish();
        }
    } catch (const FileError& e) {
        writeFailureReason(e);
        // A failure on the temporary file ends the run. Any other file failure, such as a failed
        // read of the source, counts as a failed automatic import, which offers the manual one.
        if (e.path() == tempFile_) {
            temporaryFileFailed(e);
            return;
        }
        whole = false;
    }
    showImportEnd();
    if (whole) {
        importDone(text, summary);
    } else {
        automaticImportFailed();
    }
    // The bar is emptied once the run is over.
    PicProgress->resize(0, PicProgress->height());
    cmdCancel->setEnabled(true);
}

void Import::cmdManImport_Click() {
    cmdCancel->setEnabled(false);
    setFileCaption(QStringLiteral("Importing "), QString());
    forgetImport();
    clearShown();
    deleteTempFile();
    lblSummary->clear();
    int accepted = 0;
    int cutTexts = 0;

    const int n = AskCardCount(QStringLiteral("Quiddex Import Manager"));
    std::optional<CardfileReader> reader = n > 0 ? openSource() : std::nullopt;
    if (!reader) {
        cmdCancel->setEnabled(true);
        return;
    }
    // At most kMaxCards titles are read, however many cards were asked for.
    const int titles = std::min(n, kMaxCards);
    const ImportText text = importText();
    try {
        const std::uint64_t lastZero = ImportTitles(*reader, titles, true, text);
        ImportContentsWriter writer(tempFile_, text);
        // The scan starts one byte past the last title.
        ZeroSplitScan scan(toPath(app_.state().ImportSource), lastZero + 1);
        for (ZeroSplitScan::Piece piece; scan.next(piece);) {
            bool accept = false;
            switch (treatmentOf(piece.text.size())) {
                case Treatment::Drop: break;
                case Treatment::Accept: accept = true; break;
                case Treatment::AskAcceptOnYes:
                case Treatment::AskDropOnNo: {
                    const QString question = QStringLiteral("Is the follwing text a valid record\r\rStarting here>") +
                                             decoded(trimmedBlanks(piece.text)) +
                                             QStringLiteral("<Ending here");
                    const PromptAnswer answer = app_.prompter().message(
                        QStringLiteral("Quiddex Manual Import: byte ") + signedNumber(static_cast<long long>(piece.zeroNumber)),
                        question, PromptIcon::Question, PromptButtons::YesNoCancel);
                    // As in treatmentOf: Cancel keeps a piece of 5–8 bytes but drops one of 3–4
                    // bytes.
                    accept = treatmentOf(piece.text.size()) == Treatment::AskAcceptOnYes ? answer == PromptAnswer::Yes
                                                                                         : answer != PromptAnswer::No;
                    break;
                }
            }
            if (accept) {
                ++accepted;
                showText(QStringLiteral("\nRecord ") + signedNumber(accepted) + QStringLiteral("\n") +
                             QString(14, QLatin1Char('-')) + QStringLiteral("\n"),
                         piece.text, QStringLiteral("\n\n\n"));
                // The box shows the piece as found; only the stored copy is trimmed of spaces.
                const std::string_view stored = trimmedBlanks(piece.text);
                WriteImportContents(writer, stored);
                // Counts the texts that cutWhenStored reports as cut, for the summary.
                if (cutWhenStored(stored)) ++cutTexts;
                setProgressCaption(QStringLiteral("Getting Record ") + QString::number(ImportedRecords));
                // Progress counts accepted records against the count asked for.
                ShowImportProgress(n, accepted);
            }
            // Repaints only when due, whether the piece was accepted or not, so a long run of
            // dropped pieces still shows.
            if (screenDue()) repaintDuringWorkNow();
        }
        writer.finish();
    } catch (const FileError& e) {
        writeFailureReason(e);
        // What was accepted could not all be stored: nothing is offered as imported.
        if (e.path() == tempFile_) {
            temporaryFileFailed(e);
            return;
        }
        // The source vanished or cannot be read further: what was stored stays, as at any
        // scan's end.
    }
    showImportEnd();
    // Every record of the file counts as a card: the titled ones and any the texts ran on into.
    ImportSummary summary;
    // E.g. 255 titles and 240 records give 255 cards, 15 of them without text; 260 records give
    // 260 cards, none without text.
    summary.cards = std::max(titles, ImportedRecords);
    summary.withoutText = std::max(titles - ImportedRecords, 0);
    summary.cutTexts = cutTexts;
    summary.unicodeFile = text.target() == RecordLayout::Unicode;
    importDone(text, summary);
    // The logo returns in the manual button's place.
    cmdManImport->hide();
    PicLogo->show();
    PicProgress->resize(0, PicProgress->height());
    cmdCancel->setEnabled(true);
}

void Import::cmdSave_Click() {
    // One save dialog at a time: an open one is brought to the front.
    if (saveDialog_ && saveDialog_->isVisible()) {
        showInFront(saveDialog_);
        return;
    }
    saveDialog_ = new quidxImportFileSave(app_, *this);
    saveDialog_->load();
}

void Import::cmdCancel_Click() {
    ImportedRecords = 0;
    forgetImport();
    clearShown();
    lblGettingRecord->setText(QString());
    lblYellow->setText(QString());
    lblSummary->clear();
    cmdSave->setEnabled(false);
    // The caption goes back to its opening text only when there was a temporary file to delete.
    if (deleteTempFile()) setFileCaption(QStringLiteral("File to Import: "), QString());
}

void Import::cmdBack_Click() {
    ImportedRecords = 0;
    forgetImport();
    clearShown();
    lblSummary->clear();
    cmdSave->setEnabled(false);
    deleteTempFile();
    // Back to choosing the file; the close that follows finds the temporary file already gone.
    showImportFileOpen(app_);
    close();
}

// After a save, the window returns to the file choice, and closeEvent deletes the temporary file.
void Import::importSaved() {
    cmdSave->setEnabled(false);
    forgetImport();
    clearShown();
    showImportFileOpen(app_);
    close();
}

void Import::closeEvent(QCloseEvent* event) {
    // Every close removes the temporary file and closes any open save dialog.
    deleteTempFile();
    if (saveDialog_) saveDialog_->close();
    QWidget::closeEvent(event);
}

}  // namespace quiddex
