#pragma once
// The desktop's print and page set-up dialogs. Windows reach them through App, so that tests
// can answer them without a dialog on screen.

#include "printing/PrintSettings.h"

class QPrinter;
class QWidget;

namespace quiddex {

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The print dialog over `printer` (the system's printers, copies, pages, "Print to File
    // (PDF)"), with the layout among its options. False when the user cancelled; otherwise the
    // printer is set up as chosen and `choices` holds the layout chosen.
    virtual bool choosePrinter(QPrinter& printer, PrintChoices& choices, QWidget* parent) = 0;
    // The page set-up dialog (paper, margins, orientation). False when the user cancelled.
    virtual bool choosePageSetup(QPageLayout& pageSetup, QWidget* parent) = 0;
};

// Qt Print Support's dialogs.
class DesktopPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer, PrintChoices& choices, QWidget* parent) override;
    bool choosePageSetup(QPageLayout& pageSetup, QWidget* parent) override;
};

}  // namespace quiddex
