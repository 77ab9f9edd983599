#pragma once
// PDFs read back as a reader sees them, through poppler's pdftotext and pdfinfo.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace quiddex::testing {

inline QString runPoppler(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The install script brings poppler-utils; a machine without them skips the PDF checks.
inline bool havePoppler() {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit;
}

// The text of page `page` (from 1), or of every page when 0, in reading order.
inline QString pdfText(const std::filesystem::path& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QString::fromStdString(pdf.string()) << QStringLiteral("-");
    return runPoppler(QStringLiteral("pdftotext"), args);
}

// What pdfinfo says of a field ("Pages", "Page size"); empty when the file is no PDF.
inline QString pdfInfo(const std::filesystem::path& pdf, const QString& field) {
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    const auto match = QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(field) +
                                          QStringLiteral(":\\s*(.*)$"),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

inline int pdfPages(const std::filesystem::path& pdf) { return pdfInfo(pdf, QStringLiteral("Pages")).toInt(); }

}  // namespace quiddex::testing
