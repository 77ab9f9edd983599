/*
 * Imports contacts from a vCard or CSV file into the open card file or into a new one, or exports
 * the open card file as contacts. The Go button checks what was typed, and runInWorker then reads
 * or writes on a QThread. The worker writes progress_ and watches stop_, and ProgressTimer copies
 * progress_ into the bar every 100 ms. When the thread ends, its finished handler runs on the
 * window's thread and calls the next step. An import reads into staged_, then contactsRead starts
 * the insertion and contactsInserted reports it; an export ends in exportWritten. Exceptions in
 * the worker are kept in failure_ and reported by fail.
 */
#include "ui/contacts/ContactsWindow.h"

#include "app/App.h"
#include "app/SharedState.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "contacts/ContactImport.h"
#include "contacts/CsvContacts.h"
#include "import/ImportRecords.h"
#include "platform/FileAccess.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/TextBridge.h"
#include "ui/files/FileCommands.h"
#include "ui/main/CardChanges.h"
#include "ui/main/quidxmain.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>

#include <utility>

namespace quiddex {

// What an import leaves for its last step. If before still names a file when this is destroyed,
// that file is removed; contactsInserted empties before with std::exchange when it hands the file
// to an undo step.
struct ContactsWindow::ImportResult {
    ContactImportSummary summary;
    // Into the open file: the version the import replaced, kept for Undo, and what it left.
    std::filesystem::path before;
    ContentsDigest after;
    ~ImportResult() {
        // Not handed on to an undo (nothing imported, or a failure): not needed.
        if (before.empty()) return;
        try {
            removeFile(before);
        } catch (const std::exception&) {
            // Never made; or left to the folder's removal when the program ends.
        }
    }
};

namespace {

// The bar's range. An import spends the first half reading and the second half writing; an export
// uses the whole range.
constexpr int kProgressSteps = 1000;

QString formatName(ContactFormat format) {
    return format == ContactFormat::VCard ? QStringLiteral("vCard") : QStringLiteral("CSV");
}

QString extensionOf(ContactFormat format) {
    return format == ContactFormat::VCard ? QStringLiteral(".vcf") : QStringLiteral(".csv");
}

QString fileFilter(ContactFormat format) {
    return format == ContactFormat::VCard ? QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)")
                                          : QStringLiteral("CSV files (*.csv);;All files (*)");
}

// Maps done of total onto from..to, with done capped at total and the result truncated. For
// example, 250 of 1000 onto 0..500 gives 125, and 2000 of 1000 gives 500. A total of zero counts
// as finished and gives to.
int scaled(std::uint64_t done, std::uint64_t total, int from, int to) {
    if (total == 0) return to;
    return from + static_cast<int>(static_cast<double>(std::min(done, total)) / static_cast<double>(total) * (to - from));
}

}  // namespace

// Builds the file row shared by both directions, then the direction's own controls, then the
// progress bar, the status line and the buttons. Each builder places its widgets in the grid row
// given by row and advances row.
ContactsWindow::ContactsWindow(App& app, quidxmain& main, Direction direction, ContactFormat format, QWidget* parent)
    : QDialog(parent), app_(app), main_(main), direction_(direction), format_(format) {
    const bool importing = direction == Direction::Import;
    setObjectName(importing ? QStringLiteral("quidxContactsImport") : QStringLiteral("quidxContactsExport"));
    setWindowTitle((importing ? QStringLiteral("Import Contacts from ") : QStringLiteral("Export Contacts as ")) +
                   formatName(format));
    // The window deletes itself when closed; the destructor then stops and waits for any worker.
    setAttribute(Qt::WA_DeleteOnClose);
    // The card file stays as the window found it until the window closes: no card is edited
    // in the main window meanwhile.
    setWindowModality(Qt::ApplicationModal);

    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* fileLabel = new QLabel(importing ? QStringLiteral("&Contacts file:") : QStringLiteral("&Export to:"), this);
    txtContactsFile = new QLineEdit(this);
    txtContactsFile->setObjectName(QStringLiteral("txtContactsFile"));
    txtContactsFile->setMinimumWidth(360);
    fileLabel->setBuddy(txtContactsFile);
    cmdContactsBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    cmdContactsBrowse->setObjectName(QStringLiteral("cmdContactsBrowse"));
    grid->addWidget(fileLabel, row, 0);
    grid->addWidget(txtContactsFile, row, 1);
    grid->addWidget(cmdContactsBrowse, row++, 2);

    // The builders advance row, so the progress bar goes below whatever rows they added.
    if (importing) buildImportControls(grid, row);
    else buildExportControls(grid, row);

    prgContacts = new QProgressBar(this);
    prgContacts->setObjectName(QStringLiteral("prgContacts"));
    prgContacts->setRange(0, kProgressSteps);
    prgContacts->setValue(0);
    prgContacts->setTextVisible(false);
    grid->addWidget(prgContacts, row++, 0, 1, 3);
    lblContactsStatus = new QLabel(this);
    lblContactsStatus->setObjectName(QStringLiteral("lblContactsStatus"));
    lblContactsStatus->setWordWrap(true);
    grid->addWidget(lblContactsStatus, row++, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdContactsGo = new QPushButton(importing ? QStringLiteral("&Import") : QStringLiteral("E&xport"), this);
    cmdContactsGo->setObjectName(QStringLiteral("cmdContactsGo"));
    cmdContactsGo->setDefault(true);
    cmdContactsCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdContactsCancel->setObjectName(QStringLiteral("cmdContactsCancel"));
    buttons->addWidget(cmdContactsGo);
    buttons->addWidget(cmdContactsCancel);
    grid->addLayout(buttons, row++, 0, 1, 3);

    ProgressTimer.setObjectName(QStringLiteral("ProgressTimer"));
    // How often the bar shows the worker's progress while a run is under way.
    ProgressTimer.setInterval(100);
    connect(&ProgressTimer, &QTimer::timeout, this, [this] { ProgressTimer_Timer(); });
    connect(cmdContactsGo, &QPushButton::clicked, this, [this] { cmdContactsGo_Click(); });
    connect(cmdContactsCancel, &QPushButton::clicked, this, [this] { cmdContactsCancel_Click(); });
    connect(cmdContactsBrowse, &QPushButton::clicked, this, [this] { cmdContactsBrowse_Click(); });
}

// With no card file open, the open-file choice is disabled and the new-file choice is checked. The
// name box is enabled only while the new-file choice is checked, through the toggled connection.
void ContactsWindow::buildImportControls(QGridLayout* grid, int& row) {
    const QString open = app_.state().CurrentFile;
    optIntoOpenFile = new QRadioButton(
        open.isEmpty() ? QStringLiteral("Into the open card file (none is open)")
                       : QStringLiteral("Into the open card file, ") + QFileInfo(open).fileName(),
        this);
    optIntoOpenFile->setObjectName(QStringLiteral("optIntoOpenFile"));
    optIntoOpenFile->setEnabled(!open.isEmpty());
    optIntoNewFile = new QRadioButton(QStringLiteral("Into a &new card file:"), this);
    optIntoNewFile->setObjectName(QStringLiteral("optIntoNewFile"));
    txtNewCardFile = new QLineEdit(this);
    txtNewCardFile->setObjectName(QStringLiteral("txtNewCardFile"));
    txtNewCardFile->setAccessibleName(QStringLiteral("New card file name"));
    (open.isEmpty() ? optIntoNewFile : optIntoOpenFile)->setChecked(true);
    txtNewCardFile->setEnabled(open.isEmpty());
    connect(optIntoNewFile, &QRadioButton::toggled, txtNewCardFile, &QWidget::setEnabled);
    grid->addWidget(optIntoOpenFile, row++, 0, 1, 3);
    grid->addWidget(optIntoNewFile, row, 0);
    grid->addWidget(txtNewCardFile, row++, 1, 1, 2);
    // Only a CSV import gets the column table. showColumns fills it, before the first import of
    // each file, with each column's header and the use the mapping gives that column.
    if (format_ == ContactFormat::Csv) {
        tblContactColumns = new QTableWidget(0, 2, this);
        tblContactColumns->setObjectName(QStringLiteral("tblContactColumns"));
        tblContactColumns->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Imported as")});
        tblContactColumns->horizontalHeader()->setStretchLastSection(true);
        tblContactColumns->verticalHeader()->hide();
        tblContactColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tblContactColumns->setMinimumHeight(160);
        grid->addWidget(tblContactColumns, row++, 0, 1, 3);
    }
}

// Proposes the open card file's folder and base name with the format's extension. For example,
// /cards/home.quidx becomes /cards/home.vcf for vCard.
void ContactsWindow::buildExportControls(QGridLayout* grid, int& row) {
    const QString open = app_.state().CurrentFile;
    if (!open.isEmpty()) {
        const QFileInfo card(open);
        txtContactsFile->setText(card.dir().filePath(card.completeBaseName() + extensionOf(format_)));
    }
    if (format_ == ContactFormat::Csv) {
        chkByteOrderMark = new QCheckBox(QStringLiteral("Start with a byte-order &mark (for spreadsheets)"), this);
        chkByteOrderMark->setObjectName(QStringLiteral("chkByteOrderMark"));
        grid->addWidget(chkByteOrderMark, row++, 0, 1, 3);
    }
}

ContactsWindow::~ContactsWindow() {
    // A worker still running is stopped and waited for: it uses this window's members. It looks
    // at the stop flag every few hundred cards, so the wait is short.
    if (worker_) {
        stop_ = true;
        worker_->wait();
    }
}

// The name is trimmed. An empty or absolute name is returned as it is, and a relative one is
// placed in the folder of the file path besideOf. For example, "x.csv" beside "/data/a.quidx"
// gives "/data/x.csv".
QString ContactsWindow::fullPath(const QString& typed, const QString& besideOf) const {
    const QString name = typed.trimmed();
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
    return QFileInfo(besideOf).dir().filePath(name);
}

void ContactsWindow::cmdContactsBrowse_Click() {
    const QString start = txtContactsFile->text().isEmpty() ? QDir::homePath() : txtContactsFile->text();
    // The save dialog asks nothing about replacing a file; startExport asks that once Export is
    // clicked.
    const QString chosen =
        direction_ == Direction::Import
            ? QFileDialog::getOpenFileName(this, windowTitle(), start, fileFilter(format_))
            : QFileDialog::getSaveFileName(this, windowTitle(), start, fileFilter(format_), nullptr,
                                           QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) txtContactsFile->setText(chosen);
}

void ContactsWindow::cmdContactsGo_Click() {
    // A click while a worker runs does nothing.
    if (busy()) return;
    if (txtContactsFile->text().trimmed().isEmpty()) {
        lblContactsStatus->setText(direction_ == Direction::Import ? QStringLiteral("Name the contacts file to import.")
                                                                   : QStringLiteral("Name the file to export to."));
        return;
    }
    if (direction_ == Direction::Import) startImport();
    else startExport();
}

void ContactsWindow::cmdContactsCancel_Click() { reject(); }

void ContactsWindow::reject() {
    // Cancel, Escape and the close box stop a worker (the window stays until it has stopped,
    // with nothing changed), or else close the window.
    if (busy()) {
        // The worker's progress callbacks return false once stop_ is set, which asks the reading
        // or writing to stop.
        stop_ = true;
        lblContactsStatus->setText(QStringLiteral("Stopping..."));
        return;
    }
    QDialog::reject();
}

// Runs on the window's thread; only the worker writes progress_.
void ContactsWindow::ProgressTimer_Timer() { prgContacts->setValue(progress_.load()); }

// Locks the inputs while a worker runs and unlocks them afterwards. The open-file choice comes
// back only while a file is open, and the name box only while its choice is checked.
void ContactsWindow::setRunning(bool running) {
    cmdContactsGo->setEnabled(!running);
    cmdContactsBrowse->setEnabled(!running);
    txtContactsFile->setReadOnly(running);
    if (optIntoOpenFile) {
        optIntoOpenFile->setEnabled(!running && !app_.state().CurrentFile.isEmpty());
        optIntoNewFile->setEnabled(!running);
        txtNewCardFile->setEnabled(!running && optIntoNewFile->isChecked());
    }
    if (chkByteOrderMark) chkByteOrderMark->setEnabled(!running);
    if (running) ProgressTimer.start();
    else ProgressTimer.stop();
}

// Clears stop_ and failure_ from any earlier run, locks the controls and runs work on a new
// thread. An exception thrown by work is kept in failure_ and does not leave the thread. The
// finished handler has this window as its context, so it runs on the window's thread. It drops the
// thread, shows the final progress and calls done, which checks failure_.
void ContactsWindow::runInWorker(std::function<void()> work, std::function<void()> done) {
    stop_ = false;
    failure_ = nullptr;
    setRunning(true);
    worker_ = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
    connect(worker_, &QThread::finished, this, [this, done = std::move(done)] {
        // deleteLater, because the thread object is still sending this signal.
        worker_->deleteLater();
        worker_ = nullptr;
        setRunning(false);
        // The last value the worker set, which the timer may not have shown yet.
        prgContacts->setValue(progress_.load());
        done();
    });
    worker_->start();
}

// Ends a run of either kind: the staged contacts are dropped, the bar is emptied and the text is
// shown.
void ContactsWindow::finishRun(const QString& text) {
    staged_.reset();
    progress_ = 0;
    prgContacts->setValue(0);
    lblContactsStatus->setText(text);
}

// Rethrows failure_ to sort it. A cancellation only reports that nothing changed, a
// ContactFileError shows its own words, and any other standard exception gets reasonWithAdvice.
// The message puts what and reason on separate lines, split by "\r" as Prompter expects.
void ContactsWindow::fail(const QString& what) {
    QString reason;
    try {
        std::rethrow_exception(failure_);
    } catch (const InsertCancelled&) {
        finishRun(direction_ == Direction::Import ? QStringLiteral("Cancelled; nothing was imported.")
                                                  : QStringLiteral("Cancelled; nothing was exported."));
        return;
    } catch (const ContactFileError& e) {
        reason = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        reason = reasonWithAdvice(e);
    }
    finishRun(what);
    app_.prompter().inform(windowTitle(), what + QStringLiteral("\r") + reason, PromptIcon::Exclamation);
}

// ---------------------------------------------------------------------------------------------
// Import

bool ContactsWindow::showColumns(const QString& path) {
    // Reads the CSV file's header through the reader's column mapping. A file that cannot be read
    // is reported through fail, and columnsShownFor_ stays as it was, so the next click tries
    // again.
    try {
        const CsvContactReader reader(toPath(path));
        const ColumnMapping& mapping = reader.mapping();
        tblContactColumns->setRowCount(0);
        for (std::size_t column = 0; column < mapping.columns.size(); ++column) {
            const int r = tblContactColumns->rowCount();
            tblContactColumns->insertRow(r);
            tblContactColumns->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(mapping.columns[column].header)));
            tblContactColumns->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(columnUseWords(mapping, column))));
        }
        tblContactColumns->resizeColumnToContents(0);
    } catch (const std::exception& e) {
        failure_ = std::current_exception();
        fail(QStringLiteral("The contacts could not be imported."));
        return false;
    }
    // Remembering the path lets the next Import click for the same source go on to the import.
    columnsShownFor_ = path;
    lblContactsStatus->setText(QStringLiteral("The columns will be imported as the list shows. Click Import to go on."));
    return true;
}

void ContactsWindow::startImport() {
    // A relative contacts file name is taken from the home folder; the trailing "/" makes the home
    // folder itself the folder used.
    const QString source = fullPath(txtContactsFile->text(), QDir::homePath() + QStringLiteral("/"));
    // The open-file choice counts only while a card file is open now.
    targetIsOpenFile_ = optIntoOpenFile->isChecked() && !app_.state().CurrentFile.isEmpty();
    if (!targetIsOpenFile_) {
        QString name = txtNewCardFile->text().trimmed();
        if (name.isEmpty()) {
            lblContactsStatus->setText(QStringLiteral("Name the new card file."));
            return;
        }
        // A name without a dot gets ".quidx", so "family" becomes "family.quidx". The new file
        // goes into the contacts file's folder.
        if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".quidx");
        target_ = fullPath(name, source);
        if (QFileInfo::exists(target_)) {
            lblContactsStatus->setText(QStringLiteral("%1 already exists; choose another name, or open it and import "
                                                      "into the open card file.").arg(target_));
            return;
        }
    } else {
        target_ = app_.state().CurrentFile;
        // The shown card goes back into the file first, so that the file read is the file shown.
        if (main_.isAdding() || main_.isRetitling()) {
            lblContactsStatus->setText(QStringLiteral("Save or cancel the card being edited first."));
            return;
        }
        // A false answer ends the click here, without a status text of its own.
        if (!main_.UpdateCurrentRecord()) return;
    }
    // A CSV import takes two clicks. The first click for a source shows its columns, and a second
    // click for the same source goes on. Naming another file shows the columns again.
    if (format_ == ContactFormat::Csv && columnsShownFor_ != source) {
        showColumns(source);
        return;
    }
    lblContactsStatus->setText(QStringLiteral("Reading the contacts..."));
    const std::filesystem::path file = toPath(source);
    // Copied into the lambda, so the worker uses values fixed at the click rather than members.
    const ContactFormat format = format_;
    runInWorker(
        [this, file, format] {
            const std::unique_ptr<ContactSource> contacts = openContacts(format, file);
            // Reading fills the first half of the bar. staged_ is set on the worker and read by
            // contactsRead only after the thread has finished.
            staged_ = std::make_unique<StagedContacts>(*contacts, importFolder(), [this](std::uint64_t done, std::uint64_t total) {
                progress_ = scaled(done, total, 0, kProgressSteps / 2);
                return !stop_;
            });
        },
        [this] { contactsRead(); });
}

// Runs on the window's thread after the reading. It decides how many contacts fit, whether the
// target must become Unicode and which layout a file without cards gets, then starts the writing
// on the worker.
void ContactsWindow::contactsRead() {
    if (failure_) return fail(QStringLiteral("The contacts could not be imported."));
    Prompter& ask = app_.prompter();
    if (staged_->count() == 0) {
        finishRun(QStringLiteral("The file holds no contacts; nothing was imported."));
        return;
    }
    int limit = staged_->count();
    const std::filesystem::path target = toPath(target_);
    bool holdsCards = false;
    bool classic = true;
    try {
        // A target that does not exist yet is not checked, so it counts as holding no cards and as
        // classic.
        const int room = roomIn(target);
        if (fileStatus(target)) {
            const CardFileCheck check = checkCardFile(target);
            holdsCards = check.count > 0;
            classic = !check.isUnicode();
        }
        if (room == 0) {
            finishRun(QStringLiteral("The card file holds %1 cards, the most a card file can hold; nothing was "
                                     "imported.").arg(kMaxCards));
            return;
        }
        // For example, 500 contacts with room for 300: the user is asked whether to import the
        // first 300, and a Yes sets limit to 300.
        if (limit > room) {
            const QString question = QStringLiteral("The file holds %1 contacts, but the card file has room for only %2 "
                                                    "more cards (a card file holds at most %3).\rImport the first %2?")
                                         .arg(limit)
                                         .arg(room)
                                         .arg(kMaxCards);
            if (!ask.askYesNo(windowTitle(), question)) {
                finishRun(QStringLiteral("Nothing was imported."));
                return;
            }
            limit = room;
        }
    } catch (const std::exception&) {
        failure_ = std::current_exception();
        return fail(QStringLiteral("The contacts could not be imported."));
    }
    const bool needsUnicode = !staged_->notClassic().empty();
    // Conversion is needed only when a classic target already holds cards. Only the open file can
    // be converted, through the main window, and any refusal or failure imports nothing.
    if (holdsCards && classic && needsUnicode) {
        const QString question =
            QStringLiteral("This card file keeps its text in %1, which cannot hold %2.\rConvert it to a Unicode "
                           "card file, which holds every character, and import? (No imports nothing.)")
                .arg(QString::fromStdString(classicCodePage().displayName()),
                     QString::fromStdString(describeCharacters(staged_->notClassic())));
        if (!targetIsOpenFile_ || !ask.askYesNo(windowTitle(), question) || !main_.convertOpenFileToUnicode()) {
            finishRun(QStringLiteral("Nothing was imported."));
            return;
        }
    }
    // Unicode when some contact holds a character the classic code page cannot, or when the
    // settings ask for new files in Unicode; classic otherwise.
    const RecordLayout layoutIfEmpty = needsUnicode || app_.cardTextSettings().newFilesUnicode
                                           ? RecordLayout::Unicode
                                           : RecordLayout::Classic;
    lblContactsStatus->setText(QStringLiteral("Writing the cards..."));
    result_ = std::make_unique<ImportResult>();
    // Only an import into the open file reserves a path for the version it replaces; insertInto is
    // given that path so that the import can be undone.
    if (targetIsOpenFile_) result_->before = reserveKeptVersion();
    runInWorker(
        [this, target, layoutIfEmpty, limit] {
            // A legacy card file is converted before the cards are inserted.
            if (fileStatus(target) && checkCardFile(target).isLegacy()) convertLegacyFile(target);
            result_->summary = staged_->insertInto(
                target, layoutIfEmpty, limit,
                [this](int done, int total) {
                    progress_ = scaled(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total),
                                       kProgressSteps / 2, kProgressSteps);
                    return !stop_;
                },
                result_->before);
            // The digest of the result is taken only when a version was kept, to go with the undo
            // step.
            if (!result_->before.empty()) result_->after = digestOf(target);
        },
        [this] { contactsInserted(); });
}

void ContactsWindow::contactsInserted() {
    // On failure, result_ keeps its before path, so ImportResult's destructor removes the kept
    // file when result_ is replaced or the window goes.
    if (failure_) return fail(QStringLiteral("The contacts could not be imported; the card file is as it was."));
    const QString summary = QString::fromStdString(contactSummaryLine(result_->summary));
    finishRun(summary + QStringLiteral("."));
    // The open file shows its new cards, the import kept for Undo; a new file becomes the open one.
    if (targetIsOpenFile_) {
        std::unique_ptr<CardChange> import;
        // An undo step is made only when a version was kept and at least one card went in.
        // std::exchange empties before, so the ImportResult destructor leaves the kept file to the
        // undo step.
        if (!result_->before.empty() && result_->summary.imported > 0)
            import = std::make_unique<CardsImported>(toPath(target_), result_->summary.imported,
                                                     std::exchange(result_->before, {}), result_->after);
        main_.showImportedCards(std::move(import));
    } else {
        main_.fileCommands().openFile(target_);
    }
    app_.prompter().inform(windowTitle(), summary + QStringLiteral("."));
    // Closing also deletes the window, because of WA_DeleteOnClose.
    close();
}

// ---------------------------------------------------------------------------------------------
// Export

void ContactsWindow::startExport() {
    // Export needs an open card file with no card being edited. The card shown is saved first, so
    // that the export reads what the window shows.
    const QString open = app_.state().CurrentFile;
    if (open.isEmpty()) {
        lblContactsStatus->setText(QStringLiteral("No card file is open; open the one to export first."));
        return;
    }
    if (main_.isAdding() || main_.isRetitling()) {
        lblContactsStatus->setText(QStringLiteral("Save or cancel the card being edited first."));
        return;
    }
    if (!main_.UpdateCurrentRecord()) return;
    // A relative export name is placed in the open card file's folder.
    target_ = fullPath(txtContactsFile->text(), open);
    // Replacing is asked about here, because the browse dialog does not ask.
    if (QFileInfo::exists(target_) &&
        !app_.prompter().askYesNo(windowTitle(), QStringLiteral("%1 already exists.\rReplace it?").arg(target_)))
        return;
    // The byte-order-mark box exists only for CSV, so a vCard export never starts with one.
    const ContactExportOptions options{format_, chkByteOrderMark && chkByteOrderMark->isChecked()};
    const std::filesystem::path cardFile = toPath(open);
    const std::filesystem::path out = toPath(target_);
    lblContactsStatus->setText(QStringLiteral("Writing the contacts..."));
    runInWorker(
        [this, cardFile, out, options] {
            // The reader takes whatever layout checkCardFile finds. The export uses the whole
            // range of the bar.
            AnyLayoutReader reader(cardFile, checkCardFile(cardFile));
            exported_ = writeContactExport(reader, cardFile, out, options, [this](int done, int total) {
                progress_ = scaled(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total), 0, kProgressSteps);
                return !stop_;
            });
        },
        [this] { exportWritten(); });
}

void ContactsWindow::exportWritten() {
    if (failure_) return fail(QStringLiteral("The cards could not be exported."));
    // For example, 1 gives "1 card exported to …" and 12 gives "12 cards exported to …".
    const QString done = QStringLiteral("%1 %2 exported to %3.")
                             .arg(exported_)
                             .arg(exported_ == 1 ? QStringLiteral("card") : QStringLiteral("cards"), target_);
    finishRun(done);
    app_.prompter().inform(windowTitle(), done);
    close();
}

// Among main's children, at most one visible window is kept per direction and format. A matching
// window is brought forward; otherwise a new one is made with main as its parent and shown as a
// window of its own.
void showContactsWindow(App& app, quidxmain& main, ContactsWindow::Direction direction, ContactFormat format) {
    for (ContactsWindow* open : main.findChildren<ContactsWindow*>()) {
        if (open->isVisible() && open->direction() == direction && open->format() == format) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* window = new ContactsWindow(app, main, direction, format, &main);
    window->setWindowFlag(Qt::Window);
    showInFront(window);
}

}  // namespace quiddex
