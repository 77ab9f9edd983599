#pragma once
// The changes the main window makes to the open card file, each one command on the window's
// undo stack. A command is pushed once its change is in the file, so its first redo does
// nothing; after that, undo and redo rewrite the file through the card store's locked writers,
// finding the card by its whole record first: when it is not as the change left it (another
// program changed the file since), nothing is written and the command says so.

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"

#include <QUndoCommand>

#include <filesystem>
#include <optional>

namespace quiddex {

class CardChange : public QUndoCommand {
public:
    // What the last undo or redo left: the card to show (its number now), or none; and whether
    // it found the file changed by another program, in which case it wrote nothing.
    int cardToShow() const { return cardToShow_; }
    bool foundFileChanged() const { return foundFileChanged_; }
    // Why the last undo or redo failed otherwise; empty when it did not.
    const std::string& failure() const { return failure_; }

    // The next undo or redo moves the stack's place only: the file was left as it was by an
    // undo or redo that failed, and the stack goes back to match it.
    void skipFileOnce() { skipFile_ = true; }

    void undo() final;
    void redo() final;

protected:
    CardChange(std::filesystem::path file, const QString& text);
    // The file work; each returns the number of the card to show, 0 for none.
    virtual int undoInFile() = 0;
    virtual int redoInFile() = 0;

    // The number of the card that is exactly `card` now; throws CardFileChangedError when none is.
    int numberOf(const StoredCard& card) const;
    int insert(const StoredCard& card) const;
    void remove(const StoredCard& card) const;
    // `from` (where it is now) becomes `to` in its place.
    int replace(const StoredCard& from, const StoredCard& to) const;

    std::filesystem::path file_;

private:
    template <typename Work>
    void run(Work&& work);

    bool pushed_ = false;
    bool skipFile_ = false;
    int cardToShow_ = 0;
    bool foundFileChanged_ = false;
    std::string failure_;
};

// A card added (Save of a new card, a duplicate).
class CardAdded : public CardChange {
public:
    CardAdded(std::filesystem::path file, StoredCard card);

protected:
    int undoInFile() override;
    int redoInFile() override;

private:
    StoredCard card_;
};

// A card deleted (Delete Card, the toolbar, the Delete key in the list).
class CardDeleted : public CardChange {
public:
    CardDeleted(std::filesystem::path file, StoredCard card);

protected:
    int undoInFile() override;
    int redoInFile() override;

private:
    StoredCard card_;
};

// A card put in another card's place: stored under a new title (Edit Title, then Save; named
// "Edit Title") or its boxes written back over it (its text, a paste or a cut; "Change Card").
class CardReplaced : public CardChange {
public:
    CardReplaced(std::filesystem::path file, const QString& what, StoredCard before, StoredCard after);

protected:
    int undoInFile() override;
    int redoInFile() override;

private:
    StoredCard before_, after_;
};

}  // namespace quiddex

namespace quiddex {

// A fresh name for a whole version of a card file that an undo keeps: in a private folder of
// this process in the user's data folder, removed when the program ends. Empty when no such
// folder can be made.
std::filesystem::path reserveKeptVersion();

// Cards imported into the open file in one rewrite. Undone by putting back the whole file as it
// was before the import, while it is still as the import left it; done again by putting back
// the version the undo replaced, while the file is still as the undo left it.
class CardsImported : public CardChange {
public:
    // `before`: the file as it was (kept by the import's rewrite, owned from now on); `after`:
    // the digest of the file the import left.
    CardsImported(std::filesystem::path file, int count, std::filesystem::path before, ContentsDigest after);
    ~CardsImported() override;

protected:
    int undoInFile() override;
    int redoInFile() override;

private:
    std::filesystem::path before_;
    std::filesystem::path after_;  // kept by the first undo
    ContentsDigest afterDigest_;
    std::optional<ContentsDigest> beforeDigest_;
};

}  // namespace quiddex
