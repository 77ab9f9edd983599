/*
 * Undo commands for changes to the open card file. Each undo or redo goes through run, which turns
 * its outcome into a card to show, a "file changed" flag or a failure message, instead of letting
 * an exception leave the command. Single-card commands find the card by its whole record before
 * they write. An import is undone and redone by swapping whole file versions, which are kept in a
 * private folder and checked by digest.
 */
#include "ui/main/CardChanges.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "platform/DataFolder.h"
#include "platform/FileAccess.h"
#include "ui/common/TextBridge.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace quiddex {
namespace {

// The title as a menu names it: "Smith, Ann", without its padding.
QString named(const StoredCard& card) {
    // Bare field plus quotes gives a title such as "Smith, Ann" with the quotes included.
    return QLatin1Char('"') + fromFileBytes(bareField(card.title(), card.layout()), card.layout()) + QLatin1Char('"');
}

}  // namespace

CardChange::CardChange(std::filesystem::path file, const QString& text) : file_(std::move(file)) { setText(text); }

template <typename Work>
void CardChange::run(Work&& work) {
    // The flag is one-shot: it is cleared on the skipped call, so the next call works on the file
    // again.
    if (skipFile_) {
        skipFile_ = false;
        return;
    }
    // The outcome is reset first, so it always reports the last call only.
    foundFileChanged_ = false;
    failure_.clear();
    cardToShow_ = 0;
    try {
        cardToShow_ = work();
    } catch (const CardFileChangedError&) {
        // This handler comes before std::exception, so a changed file is reported through the
        // flag, not as a failure message.
        foundFileChanged_ = true;
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
}

void CardChange::undo() {
    run([this] { return undoInFile(); });
}

void CardChange::redo() {
    // Pushed once the change is in the file.
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    run([this] { return redoInFile(); });
}

int CardChange::numberOf(const StoredCard& card) const {
    const int number = findCard(file_, card);
    // findCard's 0 means no card in the file matches the record.
    if (number == 0) throw CardFileChangedError(file_.string() + " no longer holds the card as it was left", file_);
    return number;
}

int CardChange::insert(const StoredCard& card) const { return insertRecord(file_, card); }

void CardChange::remove(const StoredCard& card) const { removeRecord(file_, numberOf(card), {}, card); }

int CardChange::replace(const StoredCard& from, const StoredCard& to) const {
    const int number = numberOf(from);
    if (from.title() == to.title()) {
        // An unchanged title keeps the card's place, so its record is written over where it
        // stands.
        writeRecord(file_, number, to, from);
        return number;
    }
    // Another title takes another place in the title order: out, and in again at its place. A
    // card that cannot go in is put back as it was, so no card is lost on the way.
    removeRecord(file_, number, {}, from);
    try {
        return insert(to);
    } catch (...) {
        // A failure to put `from` back is swallowed, so the rethrow below reports the insert's
        // failure.
        try {
            insert(from);
        } catch (const std::exception&) {
            // The first failure is the one to tell.
        }
        throw;
    }
}

CardAdded::CardAdded(std::filesystem::path file, StoredCard card)
    : CardChange(std::move(file), QStringLiteral("Add Card ") + named(card)), card_(std::move(card)) {}

int CardAdded::undoInFile() {
    // After a removal there is no card to show, so the result is 0.
    remove(card_);
    return 0;
}

int CardAdded::redoInFile() { return insert(card_); }

CardDeleted::CardDeleted(std::filesystem::path file, StoredCard card)
    : CardChange(std::move(file), QStringLiteral("Delete Card ") + named(card)), card_(std::move(card)) {}

int CardDeleted::undoInFile() { return insert(card_); }

int CardDeleted::redoInFile() {
    remove(card_);
    return 0;
}

CardReplaced::CardReplaced(std::filesystem::path file, const QString& what, StoredCard before, StoredCard after)
    : CardChange(std::move(file), what + QLatin1Char(' ') + named(after)),
      before_(std::move(before)),
      after_(std::move(after)) {}

int CardReplaced::undoInFile() { return replace(after_, before_); }

int CardReplaced::redoInFile() { return replace(before_, after_); }

std::filesystem::path reserveKeptVersion() {
    // Static state: one folder and one counter for the whole process. The counter never restarts,
    // so names do not repeat even in a new folder, e.g. version-1.quidx, then version-2.quidx.
    static std::unique_ptr<QTemporaryDir> folder;
    static int made = 0;
    const QString data = QString::fromStdString(userDataFolder().string());
    // Made again where it went away, or where the data folder is another one now.
    if (folder && (!QFileInfo::exists(folder->path()) || QFileInfo(folder->path()).absolutePath() != QDir(data).absolutePath()))
        folder.reset();
    if (!folder) {
        if (!QDir().mkpath(data)) return {};
        // Made private (0700), as the backups are.
        folder = std::make_unique<QTemporaryDir>(data + QStringLiteral("/undo-XXXXXX"));
        if (!folder->isValid()) {
            folder.reset();
            return {};
        }
    }
    return toPath(folder->path()) / ("version-" + std::to_string(++made) + ".quidx");
}

CardsImported::CardsImported(std::filesystem::path file, int count, std::filesystem::path before,
                             ContentsDigest after)
    : CardChange(std::move(file), QStringLiteral("Import %1 %2").arg(count).arg(count == 1 ? QStringLiteral("Card")
                                                                                           : QStringLiteral("Cards"))),
      before_(std::move(before)),
      afterDigest_(after) {}

CardsImported::~CardsImported() {
    // after_ is still empty when the command was never undone, and is skipped.
    for (const auto& version : {before_, after_}) {
        if (version.empty()) continue;
        try {
            removeFile(version);
        } catch (const std::exception&) {
            // The folder goes when the program ends.
        }
    }
}

int CardsImported::undoInFile() {
    // The name for the current file is reserved on the first undo and reused by later undos.
    if (after_.empty()) after_ = reserveKeptVersion();
    if (after_.empty()) throw CardFileError("No private folder could be made to keep the imported cards in", file_);
    // The digest of the kept original is taken once, on the first undo, and redo checks against
    // it.
    if (!beforeDigest_) beforeDigest_ = digestOf(before_);
    // The kept original goes into place while the file still has the import's digest; the file as
    // it stands is kept at after_.
    swapCardFileVersion(file_, before_, afterDigest_, after_);
    return 0;
}

int CardsImported::redoInFile() {
    // The roles are reversed: the import's version goes back in while the file still matches the
    // original's digest, and the original is kept at before_ again.
    swapCardFileVersion(file_, after_, *beforeDigest_, before_);
    return 0;
}

}  // namespace quiddex
