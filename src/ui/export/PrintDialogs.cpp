/*
 * Shows Qt's print and page set-up dialogs modally. The caller's choices and page layout are
 * written back only when the dialog is accepted; on cancel they are left as they were.
 */
#include "ui/export/PrintDialogs.h"

#include "ui/export/PrintLayoutChooser.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace quiddex {

bool DesktopPrintDialogs::choosePrinter(QPrinter& printer, PrintChoices& choices, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // The pages are counted only as they are painted: any range may be asked for.
    dialog.setMinMax(1, 99999);
    // The chooser is parented to the dialog, so it outlives exec() and can still be read for the
    // accepted layout.
    auto* layout = new PrintLayoutChooser(choices, &dialog);
    dialog.setOptionTabs({layout});
    if (dialog.exec() != QDialog::Accepted) return false;
    choices = layout->chosen(choices);
    return true;
}

bool DesktopPrintDialogs::choosePageSetup(QPageLayout& pageSetup, QWidget* parent) {
    // This scratch printer carries the page layout into the dialog and back out, because
    // QPageSetupDialog edits a printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageSetup);
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    if (dialog.exec() != QDialog::Accepted) return false;
    pageSetup = printer.pageLayout();
    return true;
}

}  // namespace quiddex
