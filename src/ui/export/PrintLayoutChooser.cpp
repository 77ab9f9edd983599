/*
 * Keeps a layout list and a size list in step. The size list is refilled with sheets or card sizes
 * whenever the layout changes. The last sheet and the last card size picked are held apart in
 * sheet_ and cardSize_, so switching layouts back and forth keeps both. chosen() copies the layout
 * and both sizes into a PrintChoices, and changed() tells the owner after each pick.
 */
#include "ui/export/PrintLayoutChooser.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace quiddex {

PrintLayoutChooser::PrintLayoutChooser(const PrintChoices& choices, QWidget* parent)
    : QWidget(parent), sheet_(choices.sheet), cardSize_(choices.cardSize) {
    setObjectName(QStringLiteral("PrintLayoutChooser"));
    setWindowTitle(QStringLiteral("Layout"));
    cboPrintLayout = new QComboBox(this);
    cboPrintLayout->setObjectName(QStringLiteral("cboPrintLayout"));
    for (PrintLayout layout : allPrintLayouts())
        cboPrintLayout->addItem(captionOf(layout), static_cast<int>(layout));
    // A stored layout that is missing from the list gives findData -1, which leaves the list with
    // no selection.
    cboPrintLayout->setCurrentIndex(cboPrintLayout->findData(static_cast<int>(choices.layout)));
    cboPrintSize = new QComboBox(this);
    cboPrintSize->setObjectName(QStringLiteral("cboPrintSize"));
    // Its label changes with the layout and is empty for some: the reader gets a name that stays.
    cboPrintSize->setAccessibleName(QStringLiteral("Size"));
    lblPrintSize_ = new QLabel(this);

    auto* form = new QFormLayout(this);
    auto* layoutLabel = new QLabel(QStringLiteral("&Layout:"), this);
    layoutLabel->setBuddy(cboPrintLayout);
    lblPrintSize_->setBuddy(cboPrintSize);
    form->addRow(layoutLabel, cboPrintLayout);
    form->addRow(lblPrintSize_, cboPrintSize);
    showSizes();

    connect(cboPrintLayout, &QComboBox::currentIndexChanged, this, [this] {
        showSizes();
        emit changed();
    });
    connect(cboPrintSize, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant size = cboPrintSize->currentData();
        // An empty size list gives an invalid value, and then nothing is stored.
        if (!size.isValid()) return;
        // The pick goes to sheet_ or cardSize_ according to the current layout, so a card size
        // never overwrites the sheet.
        if (cboPrintLayout->currentData().toInt() == static_cast<int>(PrintLayout::Labels))
            sheet_ = static_cast<LabelSheet>(size.toInt());
        else
            cardSize_ = static_cast<IndexCardSize>(size.toInt());
        emit changed();
    });
}

void PrintLayoutChooser::showSizes() {
    const auto layout = static_cast<PrintLayout>(cboPrintLayout->currentData().toInt());
    // Clearing and refilling would otherwise fire the size handler at the first item added and
    // overwrite sheet_ or cardSize_ with it.
    const QSignalBlocker quiet(cboPrintSize);
    cboPrintSize->clear();
    if (layout == PrintLayout::Labels) {
        lblPrintSize_->setText(QStringLiteral("&Sheet:"));
        for (LabelSheet sheet : allLabelSheets()) cboPrintSize->addItem(captionOf(sheet), static_cast<int>(sheet));
        cboPrintSize->setCurrentIndex(cboPrintSize->findData(static_cast<int>(sheet_)));
    } else if (layout == PrintLayout::IndexCards) {
        lblPrintSize_->setText(QStringLiteral("&Card size:"));
        for (IndexCardSize size : allIndexCardSizes()) cboPrintSize->addItem(captionOf(size), static_cast<int>(size));
        cboPrintSize->setCurrentIndex(cboPrintSize->findData(static_cast<int>(cardSize_)));
    }
    // Other layouts leave the size list empty and hide it along with its label.
    const bool sized = layout == PrintLayout::Labels || layout == PrintLayout::IndexCards;
    cboPrintSize->setVisible(sized);
    lblPrintSize_->setVisible(sized);
}

PrintChoices PrintLayoutChooser::chosen(PrintChoices choices) const {
    choices.layout = static_cast<PrintLayout>(cboPrintLayout->currentData().toInt());
    choices.sheet = sheet_;
    // Both sizes are copied whatever the layout, so the one not in use still reaches the stored
    // choices unchanged.
    choices.cardSize = cardSize_;
    return choices;
}

}  // namespace quiddex
