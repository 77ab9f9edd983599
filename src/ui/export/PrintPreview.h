#pragma once
// File > Print Preview: every card of the open file as the desktop print lays it out, in the
// layout chosen on the window's bar, with the page count, zoom, and Print for what it shows.

#include "printing/PrintSettings.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

namespace quiddex {

class App;
class PrintLayoutChooser;

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    PrintPreview(App& app, QWidget* parent);
    ~PrintPreview() override;
    // Paints the pages of the open file.
    void load();
    // Shows the pages again in `choices` (a page set-up changed meanwhile).
    void showChoices(const PrintChoices& choices);

    int pageCount() const;
    PrintChoices choices() const { return choices_; }

    QPrintPreviewWidget* picPreview = nullptr;
    PrintLayoutChooser* layoutChooser = nullptr;
    QLabel* lblPreviewPages = nullptr;
    QToolButton* cmdZoomIn = nullptr;
    QToolButton* cmdZoomOut = nullptr;
    QToolButton* cmdFitPage = nullptr;
    QToolButton* cmdPreviewPrint = nullptr;

private:
    void paintPages(QPrinter* printer);
    void showPageNumber();

    App& app_;
    PrintChoices choices_;
    QString file_;
    std::unique_ptr<QPrinter> printer_;
    QString failure_;
};

}  // namespace quiddex
