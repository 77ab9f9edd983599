#include "ui/common/DesignFonts.h"

#include <QStringList>

namespace quiddex {

void useDesignFaces() {
    static const bool installed = [] {
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
        // Liberation Sans has Arial's widths and comes close to MS Sans Serif at small sizes;
        // of the faces at hand it is also the nearest to the bold System face.
        for (const char* face : {"Arial", "MS Sans Serif", "System"}) QFont::insertSubstitutions(QLatin1String(face), sans);
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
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
