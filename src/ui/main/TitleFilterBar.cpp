/*
 * The filter bar: a line edit above a check box, hidden until opened. Any change to the text or
 * the tick emits criteriaChanged, which carries both current values. Keys typed in the list reach
 * the box through typeIn and eraseBack. The bar watches both of its children's key presses: Escape
 * in either becomes closeRequested, and Down, Return or Enter in the box becomes listRequested.
 */
#include "ui/main/TitleFilterBar.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quiddex {

TitleFilterBar::TitleFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TitleFilterBar"));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Filter titles"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->setAccessibleName(QStringLiteral("Filter titles"));
    // Watching the box lets eventFilter catch Escape, Down, Return and Enter before the line edit
    // handles them.
    txtFilter->installEventFilter(this);
    chkFilterTexts = new QCheckBox(QStringLiteral("Te&xts too"), this);
    chkFilterTexts->setObjectName(QStringLiteral("chkFilterTexts"));
    chkFilterTexts->setToolTip(QStringLiteral("Also list the cards whose text holds it (Ctrl+Shift+L)"));
    // The check box is watched too, so Escape closes the filter from it as well.
    chkFilterTexts->installEventFilter(this);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    rows->addWidget(txtFilter);
    rows->addWidget(chkFilterTexts);
    // Focus given to the bar goes to the box.
    setFocusProxy(txtFilter);
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { emit criteriaChanged(text(), texts()); });
    connect(chkFilterTexts, &QCheckBox::toggled, this, [this] { emit criteriaChanged(text(), texts()); });
    hide();
}

void TitleFilterBar::open() {
    show();
    txtFilter->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the first key typed replaces it.
    txtFilter->selectAll();
}

void TitleFilterBar::typeIn(const QString& text) {
    show();
    txtFilter->setFocus(Qt::OtherFocusReason);
    // insert replaces any selection at the cursor and fires textChanged, which emits
    // criteriaChanged.
    txtFilter->insert(text);
}

void TitleFilterBar::eraseBack() {
    txtFilter->setFocus(Qt::OtherFocusReason);
    // Unlike typeIn, this does not show the bar.
    txtFilter->backspace();
}

void TitleFilterBar::setTexts(bool texts) { chkFilterTexts->setChecked(texts); }

QString TitleFilterBar::text() const { return txtFilter->text(); }

bool TitleFilterBar::texts() const { return chkFilterTexts->isChecked(); }

void TitleFilterBar::reset() {
    // The blocker stops the clear from emitting criteriaChanged. The tick keeps its state.
    const QSignalBlocker quietBox(txtFilter);
    txtFilter->clear();
    hide();
}

bool TitleFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            emit closeRequested();
            // Returning true consumes the key, so neither child acts on Escape itself.
            return true;
        }
        // Down counts only in the box; in the check box it goes on to Qt as usual.
        if (watched == txtFilter && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit listRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
