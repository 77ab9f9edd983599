#pragma once
// The choice of a print layout: a list of the layouts (cboPrintLayout) and, for address labels
// and index cards, of their sheets or card sizes (cboPrintSize). Shown among the print
// dialog's options and on the print preview's bar.

#include "printing/PrintSettings.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace quiddex {

class PrintLayoutChooser : public QWidget {
    Q_OBJECT
public:
    explicit PrintLayoutChooser(const PrintChoices& choices, QWidget* parent = nullptr);

    // `choices` with the layout, sheet and card size chosen here.
    PrintChoices chosen(PrintChoices choices) const;

    QComboBox* cboPrintLayout = nullptr;
    QComboBox* cboPrintSize = nullptr;

signals:
    void changed();

private:
    void showSizes();

    QLabel* lblPrintSize_ = nullptr;
    LabelSheet sheet_;
    IndexCardSize cardSize_;
};

}  // namespace quiddex
