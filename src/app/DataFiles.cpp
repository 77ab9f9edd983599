#include "app/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quiddex {

QStringList installedDataFolders() {
    QStringList folders;
    // An installed program: <prefix>/bin/quiddex beside <prefix>/share/quiddex.
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/../share/quiddex"));
#ifdef QUIDDEX_SOURCE_DATA_DIR
    // A program run from its build tree reads the files from the sources.
    folders << QStringLiteral(QUIDDEX_SOURCE_DATA_DIR);
#endif
    return folders;
}

QString findDataFile(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        QFileInfo candidate(QDir(folder), name);
        if (candidate.isFile()) return candidate.absoluteFilePath();
    }
    return {};
}

}  // namespace quiddex
