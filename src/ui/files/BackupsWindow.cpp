/*
 * Lists the kept earlier versions of the card file that was open when the window was made, newest
 * first, with the time each was replaced, its card count and its size, and shows the titles of the
 * selected row. Row indexes of tblBackups match indexes of backups_, which showBackups refills;
 * chosenBackup maps the selected row back to a Backup, and the restore handlers copy that Backup
 * before anything refills the list. Putting a version back goes through restoreCardFile, then
 * refreshes the main window and the list; copying goes through a NewFileChooser whose callback is
 * restoreAsNewFile. showBackupsWindow is the entry point and writes the shown card back before the
 * window opens.
 */
#include "ui/files/BackupsWindow.h"

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "cardstore/LegacyCardFile.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/TextBridge.h"
#include "ui/files/FileCommands.h"
#include "ui/files/NewFileChooser.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quiddex {
namespace {

// Column indexes of tblBackups, in the same order as the header labels set in the constructor.
enum Column { ReplacedColumn, CardsColumn, SizeColumn };

// When a version stopped being the file, as the clock on the wall showed it.
QString localTime(std::chrono::system_clock::time_point when) {
    // Milliseconds since the epoch, which QDateTime turns into local time; "hh" without an AM/PM
    // marker is the 24-hour clock.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The card count checkCardFile reports, as text; any exception it throws gives "?" instead of
// stopping the whole listing.
QString cardCount(const fs::path& version) {
    try {
        return QString::number(checkCardFile(version).count);
    } catch (const std::exception&) {
        // A damaged version is listed all the same; putting it back is refused with the reason.
        return QStringLiteral("?");
    }
}

// US English digit grouping whatever the system locale, so 1234567 shows as "1,234,567 bytes".
QString sizeText(std::uintmax_t bytes) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qulonglong>(bytes)) +
           QStringLiteral(" bytes");
}

// The titles of a version in file order; one of the older layout (kept by a conversion) as the
// program converts them.
TitleList titlesOf(const fs::path& version) {
    const CardFileCheck check = checkCardFile(version);
    // A file in the current layout is read by listTitles; only the older layout takes the reader
    // loop below.
    if (!check.isLegacy()) return listTitles(version);
    AnyLayoutReader reader(version, check);
    TitleList titles(reader.layout());
    // The reader's count sizes the list up front; the loop ends at the first empty block the
    // reader returns.
    titles.reserve(static_cast<std::size_t>(reader.count()));
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (RecordView r : block) titles.append(r);
    return titles;
}

}  // namespace

// file_ is read from the state once, so the window keeps listing the same file's versions even if
// CurrentFile changes later.
BackupsWindow::BackupsWindow(App& app, quidxmain& main, QWidget* parent)
    : QDialog(parent), app_(app), main_(main), file_(app.state().CurrentFile) {
    setObjectName(QStringLiteral("BackupsWindow"));
    setWindowTitle(QStringLiteral("Backups of ") + fileName());
    // Closing the window destroys it together with the widgets and the title model it parents.
    setAttribute(Qt::WA_DeleteOnClose);
    // The card file stays as the window lists it: no card is edited in the main window meanwhile.
    setWindowModality(Qt::ApplicationModal);

    lblBackupsNone = new QLabel(this);
    lblBackupsNone->setObjectName(QStringLiteral("lblBackupsNone"));
    lblBackupsNone->setWordWrap(true);
    lblBackupsNone->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Zero rows and three columns; showBackups sets the row count.
    tblBackups = new QTableWidget(0, 3, this);
    tblBackups->setObjectName(QStringLiteral("tblBackups"));
    tblBackups->setAccessibleName(QStringLiteral("Backups"));
    tblBackups->setHorizontalHeaderLabels(
        {QStringLiteral("Replaced"), QStringLiteral("Cards"), QStringLiteral("Size")});
    tblBackups->horizontalHeader()->setStretchLastSection(true);
    tblBackups->verticalHeader()->hide();
    // Read-only rows, one selected at a time, so a selection always means one whole version.
    tblBackups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    tblBackups->setMinimumSize(380, 140);

    lblBackupTitles = new QLabel(this);
    lblBackupTitles->setObjectName(QStringLiteral("lblBackupTitles"));
    lblBackupTitles->setWordWrap(true);
    titles_ = new TitleListModel(this);
    lstBackupTitles = new QListView(this);
    lstBackupTitles->setObjectName(QStringLiteral("lstBackupTitles"));
    lstBackupTitles->setAccessibleName(QStringLiteral("Titles in the backup"));
    lstBackupTitles->setModel(titles_);
    lstBackupTitles->setUniformItemSizes(true);
    // The title list is only for reading; nothing in it can be selected.
    lstBackupTitles->setSelectionMode(QAbstractItemView::NoSelection);
    lstBackupTitles->setMinimumHeight(160);

    lblBackupsStatus = new QLabel(this);
    lblBackupsStatus->setObjectName(QStringLiteral("lblBackupsStatus"));
    lblBackupsStatus->setWordWrap(true);

    cmdRestoreAsNew = new QPushButton(QStringLiteral("Restore as &New File..."), this);
    cmdRestoreAsNew->setObjectName(QStringLiteral("cmdRestoreAsNew"));
    cmdRestoreOver = new QPushButton(QStringLiteral("&Restore Over the Open File"), this);
    cmdRestoreOver->setObjectName(QStringLiteral("cmdRestoreOver"));
    cmdBackupsClose = new QPushButton(QStringLiteral("Close"), this);
    cmdBackupsClose->setObjectName(QStringLiteral("cmdBackupsClose"));
    // Close is the default button, so Enter closes the window rather than restoring anything.
    cmdBackupsClose->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(lblBackupsNone);
    column->addWidget(tblBackups);
    column->addWidget(lblBackupTitles);
    column->addWidget(lstBackupTitles);
    column->addWidget(lblBackupsStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRestoreAsNew);
    buttons->addWidget(cmdRestoreOver);
    buttons->addStretch();
    buttons->addWidget(cmdBackupsClose);
    column->addLayout(buttons);

    // Every selection change, including selectRow(0) in showBackups, refreshes the title list.
    connect(tblBackups, &QTableWidget::itemSelectionChanged, this, [this] { showChosenTitles(); });
    connect(cmdRestoreAsNew, &QPushButton::clicked, this, [this] { cmdRestoreAsNew_Click(); });
    connect(cmdRestoreOver, &QPushButton::clicked, this, [this] { cmdRestoreOver_Click(); });
    connect(cmdBackupsClose, &QPushButton::clicked, this, &QDialog::close);

    // Filled after the connections above, so selecting the newest row already shows its titles.
    showBackups();
}

QString BackupsWindow::fileName() const { return QFileInfo(file_).fileName(); }

void BackupsWindow::showBackups() {
    // Reversed so that row 0, the row selected below, is the newest, as backups_ is kept.
    backups_ = listBackups(toPath(file_));
    std::reverse(backups_.begin(), backups_.end());
    const bool none = backups_.empty();
    // clearContents drops the old items and setRowCount makes the rows match backups_ one to one,
    // which chosenBackup relies on.
    tblBackups->clearContents();
    tblBackups->setRowCount(static_cast<int>(backups_.size()));
    for (int row = 0; row < tblBackups->rowCount(); ++row) {
        const Backup& version = backups_[static_cast<std::size_t>(row)];
        tblBackups->setItem(row, ReplacedColumn, new QTableWidgetItem(localTime(version.replaced)));
        auto* cards = new QTableWidgetItem(cardCount(version.path));
        cards->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tblBackups->setItem(row, CardsColumn, cards);
        auto* size = new QTableWidgetItem(sizeText(version.size));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tblBackups->setItem(row, SizeColumn, size);
    }
    tblBackups->resizeColumnsToContents();

    const BackupPolicy policy = backupPolicy();
    QString noneText = QStringLiteral("No earlier versions of this card file are kept yet.");
    // The folder is named only when the policy has a root; with an empty root only the first
    // sentence is shown.
    if (!policy.root.empty()) {
        const QString folder = QFile::decodeName(backupFolderOf(toPath(file_), policy.root).c_str());
        // A kept count above 0 says where versions go and how many stay (kept 5 gives "the newest
        // 5 are kept"); 0 says the setting stops them.
        noneText += policy.kept > 0
                        ? QStringLiteral("\nEach time the file is rewritten (a card inserted among the others or "
                                         "deleted, an import, a conversion), the version it replaces is kept in %1; "
                                         "the newest %2 are kept.")
                              .arg(folder)
                              .arg(policy.kept)
                        : QStringLiteral("\nNone are kept: the setting BackupsKept is 0. With a number there, they "
                                         "are kept in %1.")
                              .arg(folder);
    }
    lblBackupsNone->setText(noneText);
    // The explanation shows only when there is nothing to list, and both restore buttons are off
    // then.
    lblBackupsNone->setVisible(none);
    cmdRestoreAsNew->setEnabled(!none);
    cmdRestoreOver->setEnabled(!none);
    // With no rows no selection change fires, so showChosenTitles is called directly; chosenBackup
    // gives null and the titles are cleared.
    if (none) showChosenTitles();
    else tblBackups->selectRow(0);
}

const Backup* BackupsWindow::chosenBackup() const {
    const int row = tblBackups->currentRow();
    // currentRow can still name a row after its selection is cleared, so that row's first item
    // must also be selected; a row outside backups_ gives null as well.
    if (row < 0 || row >= static_cast<int>(backups_.size()) || !tblBackups->item(row, 0)->isSelected()) return nullptr;
    return &backups_[static_cast<std::size_t>(row)];
}

void BackupsWindow::showChosenTitles() {
    const Backup* version = chosenBackup();
    if (!version) {
        titles_->clear();
        lblBackupTitles->clear();
        return;
    }
    const QString when = localTime(version->replaced);
    try {
        // titlesOf can throw for a damaged version; the label then gives the exception's text and
        // the list is emptied rather than keeping the titles of the previous version.
        titles_->setTitles(titlesOf(version->path));
        lblBackupTitles->setText(QStringLiteral("Titles in the version of %1:").arg(when));
    } catch (const std::exception& e) {
        titles_->clear();
        lblBackupTitles->setText(
            QStringLiteral("The version of %1 cannot be read: %2").arg(when, QString::fromLocal8Bit(e.what())));
    }
}

void BackupsWindow::cmdRestoreOver_Click() {
    const Backup* chosen = chosenBackup();
    if (!chosen) return;
    const Backup version = *chosen;  // the list is made again below
    const QString when = localTime(version.replaced);
    Prompter& ask = app_.prompter();
    // The restored file takes the boxes' place in the main window.
    if (main_.holdsUnsavedNewCard()) {
        ask.inform(windowTitle(), QStringLiteral("A new card is being typed. Close this window, save or cancel the "
                                                 "card, then restore."));
        return;
    }
    if (!ask.askYesNo(windowTitle(), QStringLiteral("Put the version of %1 in place of %2? The file as it is now is "
                                                    "kept as a backup.")
                                         .arg(when, fileName())))
        return;
    try {
        // On failure the reason goes to writeFailureReason and the user is told, with advice, that
        // the open file is unchanged.
        restoreCardFile(toPath(file_), version.path);
    } catch (const std::exception& e) {
        writeFailureReason(e);
        ask.inform(windowTitle(),
                   QStringLiteral("The version of %1 could not be put back; %2 is as it was.\r").arg(when, fileName()) +
                       reasonWithAdvice(e),
                   PromptIcon::Exclamation);
        return;
    }
    // The same path is shown again so the main window holds the restored cards, and the list is
    // rebuilt, now with the replaced file among the versions.
    main_.showOpenedFile(file_);
    main_.Displayer_Timer();
    showBackups();
    lblBackupsStatus->setText(QStringLiteral("%1 holds the version of %2 again; the file as it was is the newest "
                                             "backup.")
                                  .arg(fileName(), when));
}

void BackupsWindow::cmdRestoreAsNew_Click() {
    const Backup* chosen = chosenBackup();
    if (!chosen) return;
    // Only one chooser at a time: a visible one is brought forward instead of making another.
    if (chooser_ && chooser_->isVisible()) {
        showInFront(chooser_);
        return;
    }
    const Backup version = *chosen;
    const QFileInfo card(file_);
    // For "notes.quidx" the proposed name is "notes-", the version's local time as
    // yyyy-MM-dd-hhmmss, then ".quidx"; a name with no suffix also gets ".quidx", and
    // completeBaseName keeps inner dots, so "a.b.quidx" starts "a.b-".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(version.replaced.time_since_epoch()).count();
    // The card file's name with the version's time: a name no other version of it takes.
    const QString name = card.completeBaseName() + QLatin1Char('-') +
                         QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd-hhmmss")) +
                         QLatin1Char('.') + (card.suffix().isEmpty() ? QStringLiteral("quidx") : card.suffix());
    // version is captured by value, so the callback does not depend on backups_ being unchanged;
    // chooser_ is a QPointer and turns null once the chooser is destroyed.
    chooser_ = new NewFileChooser(
        app_, QStringLiteral("Restore as New File"), card.absolutePath(), name,
        [this, version](const QString& path) { return restoreAsNewFile(version, path); }, this);
    showInFront(chooser_);
}

bool BackupsWindow::restoreAsNewFile(const Backup& version, const QString& path) {
    const QString when = localTime(version.replaced);
    try {
        // A failure is told to the user and gives false; true is returned once the copy exists,
        // whether or not it is then opened.
        restoreCardFileAs(version.path, toPath(path));
    } catch (const std::exception& e) {
        writeFailureReason(e);
        app_.prompter().inform(windowTitle(),
                               QStringLiteral("The version of %1 could not be copied to %2.\r").arg(when, path) +
                                   reasonWithAdvice(e),
                               PromptIcon::Exclamation);
        return false;
    }
    lblBackupsStatus->setText(QStringLiteral("The version of %1 is now %2.").arg(when, path));
    if (chooser_) chooser_->hide();  // done with: the question comes over this window
    if (app_.prompter().askYesNo(windowTitle(),
                                 QStringLiteral("The version of %1 is now %2.\rOpen it?").arg(when, path))) {
        // The window lists the versions of the file open before, so it goes.
        main_.fileCommands().openFile(path);
        close();
    }
    return true;
}

void showBackupsWindow(App& app, quidxmain& main) {
    // With no file open there is nothing to list, so only a notice is shown.
    if (app.state().CurrentFile.isEmpty()) {
        app.prompter().inform(kProgramTitle, QStringLiteral("A card file isn't open"));
        return;
    }
    // The shown card's edits go into the file before any version is put in its place.
    if (!main.titleText().isEmpty() && !main.UpdateCurrentRecord()) return;
    // Parented to the main window, yet made a separate top-level window by the Qt::Window flag.
    auto* window = new BackupsWindow(app, main, &main);
    window->setWindowFlag(Qt::Window);
    showInFront(window);
}

}  // namespace quiddex
