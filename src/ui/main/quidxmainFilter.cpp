// The filter over the main window's title list: its box, its menu items, the keys that reach
// it from the list, and the status and marked title once it has applied.

#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/main/TitleFilter.h"
#include "ui/main/TitleFilterBar.h"
#include "ui/main/TitleFilterModel.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/TitleListView.h"
#include "ui/main/quidxmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace quiddex {
namespace {

// Where the list stands as designed; the filter's box takes the top of that place when shown.
QRect listDesignPlace() { return twipsRect(5100, 600, 1755, 2985); }

// Counts in the filter's status are grouped as the status says them: "3,402".
QString grouped(int n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

}  // namespace

void quidxmain::buildTitleFilter() {
    filter_ = new TitleFilter(*titles_, this);
    List1->setModel(&filter_->model());
    filterBar_ = new TitleFilterBar(client_);
    filterBar_->setFont(List1->font());
    placeTitleFilter();
    auto* box = filterBar_->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    auto* texts = filterBar_->findChild<QCheckBox*>(QStringLiteral("chkFilterTexts"));
    setTabOrder(txtName, txtComments);
    setTabOrder(txtComments, box);
    setTabOrder(box, texts);
    setTabOrder(texts, List1);
}

void quidxmain::connectTitleFilter() {
    QAction* texts = item(QStringLiteral("mnuFilterTexts"));
    connect(item(QStringLiteral("mnuFilterTitles")), &QAction::triggered, this, [this] { showTitleFilter(); });
    connect(texts, &QAction::triggered, this, [this](bool checked) {
        showTitleFilter();
        filterBar_->setTexts(checked);
    });
    connect(filterBar_, &TitleFilterBar::criteriaChanged, this, [this, texts](const QString& text, bool withTexts) {
        const QSignalBlocker quiet(texts);
        texts->setChecked(withTexts);
        filter_->setCriteria(text, withTexts);
    });
    connect(filterBar_, &TitleFilterBar::closeRequested, this, [this] { closeTitleFilter(); });
    connect(filterBar_, &TitleFilterBar::listRequested, this, [this] {
        List1->setFocus(Qt::OtherFocusReason);
        // On to the first title found, unless the shown card is among them.
        if (!List1->currentIndex().isValid() && filter_->model().rowCount() > 0)
            List1->setCurrentIndex(filter_->model().index(0, 0));
    });
    connect(filter_, &TitleFilter::applied, this, [this] { onTitleFilterApplied(); });
}

void quidxmain::placeTitleFilter() {
    QRect list = listDesignPlace();
    if (filterBar_->isVisibleTo(client_)) {
        const int height = filterBar_->sizeHint().height();
        filterBar_->setGeometry(list.left(), list.top(), list.width(), height);
        list.setTop(list.top() + height + 2);
    }
    List1->setGeometry(list);
}

void quidxmain::showTitleFilter() {
    filterBar_->open();
    placeTitleFilter();
}

void quidxmain::closeTitleFilter() {
    const bool hadFocus = filterBar_->isAncestorOf(QApplication::focusWidget()) || List1->hasFocus();
    filterBar_->reset();
    placeTitleFilter();
    filter_->clear();
    if (List1->currentIndex().isValid()) List1->scrollTo(List1->currentIndex(), QAbstractItemView::PositionAtCenter);
    if (hadFocus) List1->setFocus(Qt::OtherFocusReason);
}

void quidxmain::putAwayTitleFilter() {
    if (!filter_->active() && filterBar_->isHidden()) return;
    filterBar_->reset();
    placeTitleFilter();
    const QSignalBlocker quiet(filter_);
    filter_->clear();
}

void quidxmain::onTitleFilterApplied() {
    // A new card being typed or a title being edited keeps its status; no title is the shown one.
    if (mode() != EditMode::Browsing) return;
    if (s_.CurrentCard > 0) markListRow(s_.CurrentCard - 1);
    const int count = titles_->count();
    showStatus(filter_->active() || s_.CurrentCard == 0 ? listStatus(count) : viewingText(count));
}

bool quidxmain::typeIntoTitleFilter(const QKeyEvent& key) {
    if (filterBar_->isHidden()) return false;
    if (key.key() == Qt::Key_Escape) {
        closeTitleFilter();
        return true;
    }
    if (key.key() == Qt::Key_Backspace) {
        filterBar_->eraseBack();
        return true;
    }
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    filterBar_->typeIn(text);
    return true;
}

QString quidxmain::listStatus(int count) const {
    if (!filter_->active()) return signedNumber(count) + QStringLiteral(" Cards");
    return QStringLiteral("%1 of %2 cards").arg(grouped(filter_->model().rowCount()), grouped(count));
}

int quidxmain::listedRow(const QModelIndex& index) const {
    return index.isValid() ? filter_->model().cardAt(index.row()) - 1 : -1;
}

}  // namespace quiddex
