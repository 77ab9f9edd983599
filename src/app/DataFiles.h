#pragma once
// Where the files that come with the program live (the read-me, the technical notes, the
// installed defaults): beside an installed program in <prefix>/share/quiddex, or in the source
// tree's resources folder for a program run from its build tree.

#include <QString>
#include <QStringList>

namespace quiddex {

// The folders holding the program's own files, searched in this order.
QStringList installedDataFolders();

// The path of name in the first of folders that holds it; empty when none does.
QString findDataFile(const QStringList& folders, const QString& name);

}  // namespace quiddex
