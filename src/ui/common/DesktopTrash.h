#pragma once
// The desktop's trash, where File > Delete puts files so that the user can get them back.
// Windows reach it through App, so that tests can put a trash of their own in its place.

#include <QString>

namespace quiddex {

class Trash {
public:
    virtual ~Trash() = default;
    // Whether the trash will take this file: asked before the user is, so that the question
    // can say when the file would be deleted for good instead.
    virtual bool canTake(const QString& path) const = 0;
    // Moves the file into the trash; false when it is still where it was.
    virtual bool moveToTrash(const QString& path) = 0;
};

// The freedesktop.org trash through QFile::moveToTrash. That moves a file only by renaming it,
// so a trash takes the files of its own file system only: the home trash
// ($XDG_DATA_HOME/Trash) those of the home's, and the top folder's ".Trash/<uid>" or
// ".Trash-<uid>" those of another file system. Files only: never a folder.
class DesktopTrash : public Trash {
public:
    bool canTake(const QString& path) const override;
    bool moveToTrash(const QString& path) override;
};

}  // namespace quiddex
