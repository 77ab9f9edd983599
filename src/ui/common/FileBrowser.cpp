/*
 * Builds a three-part file chooser from a drive box, a folder list and a file list, which
 * FileBrowser keeps in step. Picking a drive runs chooseDrive. That checks the root, asks to retry
 * while it fails, then opens the root in DirList. DirList's pathChanged makes FileList list that
 * folder's files that match its pattern. Signal blockers and a filling flag keep refills from
 * emitting driveChanged or fileClicked.
 */
#include "ui/common/FileBrowser.h"

#include "ui/common/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace quiddex {
namespace {

bool isEscape(const QKeyEvent* event) { return event->key() == Qt::Key_Escape; }

// Listing a folder needs read permission and entering it needs execute, so both are required.
bool isReadableFolder(const QString& folder) {
    QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Two spaces per level, so depth 3 puts six spaces before the name.
QString indent(int depth) { return QString(depth * 2, QLatin1Char(' ')); }

}  // namespace

// Adds a slash only when the folder lacks one: "/" and "a" give "/a", while "/usr" and "a" give
// "/usr/a".
QString joinPath(const QString& folder, const QString& fileName) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

// ---- DriveList ----

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive1"));
    setAccessibleName(QStringLiteral("Drive"));
    QStringList roots;
    for (const QFileInfo& root : QDir::drives()) roots << root.absoluteFilePath();
    setDrives(roots);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) emit driveChanged(itemText(index));
    });
}

void DriveList::setDrive(const QString& root) {
    // Blocked so a call from code never re-enters chooseDrive; a root not yet listed is appended
    // and chosen.
    QSignalBlocker quiet(this);
    int index = findText(root);
    if (index < 0) {
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void DriveList::setDrives(const QStringList& roots) {
    QSignalBlocker quiet(this);
    clear();
    addItems(roots);
}

// ---- DirList ----

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Dir1"));
    setAccessibleName(QStringLiteral("Folders"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setPath(QDir::currentPath());
    // The list is refilled when a folder opens, so the double click finishes first.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        QString folder = item->data(kPathRole).toString();
        QTimer::singleShot(0, this, [this, folder] { setPath(folder); });
    });
}

// An empty or unreadable folder returns false and keeps the old one. The same folder again returns
// true without refilling or emitting pathChanged.
bool DirList::setPath(const QString& folder) {
    if (folder.isEmpty()) return false;
    // Relative paths resolve against the current directory and ".." parts are removed, so one
    // folder always compares equal as text.
    QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (!isReadableFolder(clean)) return false;
    if (clean == path_) return true;
    path_ = clean;
    fill();
    emit pathChanged(path_);
    return true;
}

// Refills from disk without emitting pathChanged, so FileList is not refreshed by this.
void DirList::refresh() { fill(); }

void DirList::fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The folders from the root down to the open one.
    QStringList chain;
    // Walks up with cdUp to the root, prepending each folder, so /usr/share gives /, /usr,
    // /usr/share.
    for (QDir d(path_);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // The root keeps its full path as its name, since its fileName is empty.
        QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(open, indent(depth++) + name, this);
        item->setData(kPathRole, folder);
    }
    // The last chain row is the opened folder, and depth is now one past it, so subfolders indent
    // one level deeper.
    QListWidgetItem* opened = item(count() - 1);

    // Subfolders only, sorted by name ignoring case; "." and ".." are left out so they never
    // appear as rows.
    const QFileInfoList inside =
        QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : inside) {
        auto* item = new QListWidgetItem(closed, indent(depth) + sub.fileName(), this);
        item->setData(kPathRole, sub.absoluteFilePath());
    }
    setCurrentItem(opened);
}

void DirList::openRow(int row) {
    if (QListWidgetItem* entry = item(row)) setPath(entry->data(kPathRole).toString());
}

void DirList::keyPressEvent(QKeyEvent* event) {
    if (isEscape(event)) {
        emit escapePressed();
        return;
    }
    // Enter opens the current row as a double click does, but at once rather than queued.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openRow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- FileList ----

FileList::FileList(const QString& pattern, QWidget* parent)
    : QListWidget(parent), path_(QDir::currentPath()), pattern_(pattern) {
    setObjectName(QStringLiteral("File1"));
    setAccessibleName(QStringLiteral("Files"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows chosen while refresh fills the list, and the -1 of an emptied list, are not
        // reported.
        if (filling_ || row < 0) return;
        // A mouse press that selects a row is followed by a click on it: one click, not two.
        pressChangedRow_ = QApplication::mouseButtons() != Qt::NoButton;
        emit fileClicked(item(row)->text());
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The flag is cleared every time. A click that ends the press which changed the row is
        // dropped, so that row is reported only once.
        if (std::exchange(pressChangedRow_, false)) return;
        emit fileClicked(item->text());
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit fileDoubleClicked(item->text()); });
    refresh();
}

void FileList::setPath(const QString& folder) {
    path_ = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileList::refresh() {
    filling_ = true;
    clear();
    QDir folder(path_);
    // The pattern may hold several filters that nameFiltersFromString splits, such as
    // "*.txt;*.ini".
    folder.setNameFilters(QDir::nameFiltersFromString(pattern_));
    folder.setFilter(QDir::Files | QDir::CaseSensitive);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(folder.entryList());
    filling_ = false;
}

QString FileList::fileName() const {
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

QStringList FileList::fileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row) names << item(row)->text();
    return names;
}

bool FileList::selectFile(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) return false;
    // Setting the current item again changes no row and sends no signal, so fileClicked is emitted
    // here. Otherwise currentRowChanged emits it.
    if (currentItem() == found.first()) {
        found.first()->setSelected(true);
        emit fileClicked(name);
    } else {
        setCurrentItem(found.first());
    }
    return true;
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if (isEscape(event)) {
        emit escapePressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- FileBrowser ----

FileBrowser::FileBrowser(QWidget* window, Prompter& prompter, const QString& pattern)
    : QObject(window),
      Drive1(new DriveList(window)),
      Dir1(new DirList(window)),
      File1(new FileList(pattern, window)),
      prompter_(prompter),
      driveCheck_(isReadableFolder) {
    // Both lists start at Dir1's folder and follow it from then on through pathChanged.
    File1->setPath(Dir1->path());
    connect(Dir1, &DirList::pathChanged, File1, &FileList::setPath);
    connect(Drive1, &DriveList::driveChanged, this, &FileBrowser::chooseDrive);
}

void FileBrowser::startAt(const QString& folder) { Dir1->setPath(folder); }

void FileBrowser::chooseDrive(const QString& root) {
    // Each Retry asks again. Cancel falls back to the file system root and sets the drive box
    // quietly, so chooseDrive does not run again.
    while (!driveCheck_(root)) {
        PromptAnswer answer = prompter_.message(kProgramTitle, QStringLiteral("Drive not ready"),
                                                PromptIcon::Information, PromptButtons::RetryCancel);
        if (answer == PromptAnswer::Retry) continue;
        const QString home = QDir::rootPath();
        Drive1->setDrive(home);
        Dir1->setPath(home);
        return;
    }
    Dir1->setPath(root);
}

}  // namespace quiddex
