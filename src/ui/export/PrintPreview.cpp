/*
 * A dialog that deletes itself on close and previews the cards of the file open when it was made.
 * QPrintPreviewWidget asks paintPages for pages on each update, and paintPages rereads the file
 * and paints it with the options PrintCommands builds for a desktop print. The layout chooser
 * feeds showChoices, which sets the page layout and repaints. Print hands the same file and
 * choices to PrintCommands::printPreviewed.
 */
#include "ui/export/PrintPreview.h"

#include "app/App.h"
#include "printing/CardPagePainter.h"
#include "ui/common/TextBridge.h"
#include "ui/export/PrintCommands.h"
#include "ui/export/PrintLayoutChooser.h"
#include "ui/main/quidxmain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace quiddex {

PrintPreview::PrintPreview(App& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("PrintPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Preview"));
    // The file and choices are taken once here, so a file switched in the main window later is not
    // what this preview shows or prints.
    choices_ = app_.printChoices();
    file_ = app_.state().CurrentFile;
    // The screen's resolution: the pages are drawn for the eye, quickly.
    printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);

    layoutChooser = new PrintLayoutChooser(choices_, this);
    auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        return b;
    };
    cmdZoomOut = button("cmdZoomOut", QStringLiteral("Zoom &Out"), QStringLiteral("Show the pages smaller"));
    cmdZoomIn = button("cmdZoomIn", QStringLiteral("Zoom &In"), QStringLiteral("Show the pages larger"));
    cmdFitPage = button("cmdFitPage", QStringLiteral("&Whole Page"), QStringLiteral("Show a whole page"));
    cmdPreviewPrint = button("cmdPreviewPrint", QStringLiteral("&Print..."), QStringLiteral("Print these pages"));
    lblPreviewPages = new QLabel(this);
    lblPreviewPages->setObjectName(QStringLiteral("lblPreviewPages"));
    picPreview = new QPrintPreviewWidget(printer_.get(), this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setAccessibleName(QStringLiteral("Preview"));
    // The pages' view inside (and its viewport) is the toolkit's; it is what takes the focus.
    for (QWidget* inside : picPreview->findChildren<QWidget*>()) inside->setAccessibleName(QStringLiteral("Preview pages"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(layoutChooser);
    bar->addStretch();
    bar->addWidget(lblPreviewPages);
    for (QToolButton* b : {cmdZoomOut, cmdZoomIn, cmdFitPage, cmdPreviewPrint}) bar->addWidget(b);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(picPreview, 1);
    resize(760, 720);

    // paintRequested comes each time the widget rebuilds its pages, including after
    // updatePreview().
    connect(picPreview, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paintPages);
    connect(picPreview, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::showPageNumber);
    // chosen() replaces only the layout and sizes, so the page setup already in choices_ is kept.
    connect(layoutChooser, &PrintLayoutChooser::changed, this, [this] { showChoices(layoutChooser->chosen(choices_)); });
    connect(cmdZoomIn, &QToolButton::clicked, picPreview, [this] { picPreview->zoomIn(); });
    connect(cmdZoomOut, &QToolButton::clicked, picPreview, [this] { picPreview->zoomOut(); });
    connect(cmdFitPage, &QToolButton::clicked, picPreview, &QPrintPreviewWidget::fitInView);
    connect(cmdPreviewPrint, &QToolButton::clicked, this,
            [this] { app_.mainWindow().printCommands().printPreviewed(file_, choices_); });
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::load() { showChoices(choices_); }

void PrintPreview::showChoices(const PrintChoices& choices) {
    choices_ = choices;
    // The page layout is rebuilt from the chosen layout's options and the page setup, so the
    // preview's paper follows the layout.
    printer_->setPageLayout(pageLayoutFor(printOptionsFor(choices_), choices_.pageSetup));
    picPreview->updatePreview();
    // The page label is refreshed here as well as on previewChanged.
    showPageNumber();
}

void PrintPreview::paintPages(QPrinter* printer) {
    // Cleared first, so an earlier read failure disappears once the cards read again.
    failure_.clear();
    // True puts the file name on the first page, as printPreviewed also does.
    const PrintOptions options = app_.mainWindow().printCommands().desktopOptions(choices_, file_, true);
    try {
        auto cards = cardsOfFile(toPath(file_));
        CardPagePainter painter(*cards, options);
        // Every page is painted in one call. A printer that will not begin leaves no pages and
        // sets no failure text.
        if (painter.begin(printer)) painter.paintAll();
    } catch (const std::exception& e) {
        // Pages painted before the exception stay, while the label shows the reason in place of
        // the page count.
        failure_ = QStringLiteral("The cards could not be read: ") + QString::fromStdString(e.what());
    }
}

int PrintPreview::pageCount() const { return picPreview->pageCount(); }

void PrintPreview::showPageNumber() {
    if (!failure_.isEmpty()) {
        lblPreviewPages->setText(failure_);
        return;
    }
    // For the second of five pages this reads "Page 2 of 5".
    lblPreviewPages->setText(
        QStringLiteral("Page %1 of %2").arg(picPreview->currentPage()).arg(picPreview->pageCount()));
}

}  // namespace quiddex
