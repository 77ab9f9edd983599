#include "ui/common/DesignFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quiddex {

void useDesignFaces() {
    static const bool installed = [] {
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
        // Liberation Sans has Arial's widths and comes close to MS Sans Serif at small sizes.
        for (const char* face : {"Arial", "MS Sans Serif"}) QFont::insertSubstitutions(QLatin1String(face), sans);
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
        // "System" has no twin: where no face of that name exists, the desktop's own default
        // font stands in for it.
        QFont::insertSubstitutions(QStringLiteral("System"),
                                   QStringList{QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()} + sans);
        return true;
    }();
    (void)installed;
}

QFont designFont(const QString& family, double points, bool italic) {
    useDesignFaces();
    // One family only: its substitutes are tried in their order before any other face.
    QFont f(family);
    f.setPointSizeF(points);
    f.setItalic(italic);
    return f;
}

}  // namespace quiddex
