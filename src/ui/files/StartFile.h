#pragma once
// The card file named on the command line, as a file manager starts the program on a
// double-click: it opens at start-up in place of the default file, the way File > Open opens
// a file, so it also heads the recent files.

#include <QString>
#include <QStringList>

namespace quiddex {

class quidxmain;

// The file the program's arguments name (the first after the program's own name), made
// absolute against the current folder; empty when none is named.
QString startFileArgument(const QStringList& arguments);

// Opens the named file in the main window. A file that is missing or cannot be read as a card
// file gets the program's usual message and leaves no file open; a missing one is not created.
void openStartFile(quidxmain& main, const QString& path);

}  // namespace quiddex
