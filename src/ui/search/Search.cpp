#include "ui/search/Search.h"

#include "app/App.h"
#include "cardstore/CardSearch.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/common/Yield.h"
#include "ui/main/quidxmain.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quiddex {
namespace {

const QString kSearching = QStringLiteral("Searching");

// How many multiples of ten lie from `from` to `last`, both included.
int tensPassed(int from, int last) { return last < from ? 0 : last / 10 - (from - 1) / 10; }

}  // namespace

Search::Search(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("Search"));
    setWindowTitle(QStringLiteral("Search"));
    // A fixed frame without a maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing the window unloads it: the next showing starts again at card 1.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    setMouseTracking(true);
    installEventFilter(this);

    const int fullWidth = kDesignWidth - 2 * kMargin;

    // Created first so that it comes first in the tab order and has the focus on opening.
    txtSearchFor = new QLineEdit(this);
    txtSearchFor->setObjectName(QStringLiteral("txtSearchFor"));
    txtSearchFor->setAccessibleName(QStringLiteral("Search for"));
    txtSearchFor->setGeometry(twipsRect(kMargin, kBoxTop, fullWidth, kBoxHeight));
    txtSearchFor->setMouseTracking(true);
    txtSearchFor->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("Search for"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(kMargin, kLabelTop, fullWidth, kLabelHeight));

    // Lies over Label1 and hides it while shown.
    lblSearchIndicator = new QLabel(this);
    lblSearchIndicator->setObjectName(QStringLiteral("lblSearchIndicator"));
    lblSearchIndicator->setGeometry(Label1->geometry());
    lblSearchIndicator->setTextFormat(Qt::PlainText);
    lblSearchIndicator->setAutoFillBackground(true);
    QPalette darkBlue = lblSearchIndicator->palette();
    darkBlue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblSearchIndicator->setPalette(darkBlue);
    lblSearchIndicator->hide();

    optTitles = new QRadioButton(QStringLiteral("Card Titles"), this);
    optTitles->setObjectName(QStringLiteral("optTitles"));
    optTitles->setGeometry(twipsRect(kMargin, kOptionsTop, kTitlesWidth, kOptionHeight));

    optContent = new QRadioButton(QStringLiteral("Card Contents"), this);
    optContent->setObjectName(QStringLiteral("optContent"));
    optContent->setGeometry(twipsRect(kContentLeft, kOptionsTop, kContentWidth, kOptionHeight));

    chkMatchCase = new QCheckBox(QStringLiteral("Match Case"), this);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    chkMatchCase->setGeometry(twipsRect(kMargin, kMatchCaseTop, kTitlesWidth, kOptionHeight));

    // Not a default button: Enter in the search box starts nothing.
    cmdFind = new QPushButton(QStringLiteral("Find"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setGeometry(twipsRect(kFindLeft, kFindTop, kFindWidth, kFindHeight));
    cmdFind->setAutoDefault(false);
    cmdFind->setMouseTracking(true);
    cmdFind->installEventFilter(this);
    connect(cmdFind, &QPushButton::clicked, this, &Search::cmdFind_Click);

    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

void Search::load() {
    app_.mainWindow().dismissToolTip();
    SearchPosition = 1;
    cmdFind->setText(QStringLiteral("Find"));
}

void Search::cmdFind_Click() {
    const bool matchCase = chkMatchCase->isChecked();
    SearchField field;
    if (optTitles->isChecked()) {
        field = SearchField::Titles;
    } else if (optContent->isChecked()) {
        field = SearchField::Contents;
    } else {
        return;
    }
    const std::string needle = txtSearchFor->text().toStdString();

    quidxmain& main = app_.mainWindow();
    // A card out of the file for a title edit goes back first, or every later card would be
    // searched under a number one too small.
    if (!main.putBackRetitledCard()) return;
    const QString file = app_.state().CurrentFile;
    if (file.isEmpty()) {
        endWithoutMatch();
        return;
    }

    const int from = SearchPosition;
    lblSearchIndicator->setText(kSearching);
    lblSearchIndicator->show();
    lblSearchIndicator->raise();
    repaintDuringWorkNow();
    int found = 0;
    try {
        // Between blocks of cards only painting and timers run: the indicator grows while
        // keys and clicks wait, so no command can change the file in the middle of a search.
        found = findNextCard(toPath(file), field, needle, matchCase, from, [this, from](int last) {
            showProgress(from, last);
            repaintDuringWork();
        });
    } catch (const std::exception& e) {
        // A file that cannot be read has no cards to find.
        writeFailureReason(e);
    }
    if (found > 0) {
        showProgress(from, found - 1);
        showMatch(found);
    } else {
        endWithoutMatch();
    }
}

void Search::showProgress(int from, int last) {
    lblSearchIndicator->setText(kSearching + QString(tensPassed(from, last), QLatin1Char('.')));
}

void Search::showMatch(int record) {
    app_.mainWindow().showCard(record);
    SearchPosition = record + 1;
    lblSearchIndicator->hide();
    cmdFind->setText(QStringLiteral("Find Next"));
}

void Search::endWithoutMatch() {
    lblSearchIndicator->hide();
    app_.prompter().inform(kProgramTitle, QStringLiteral("No matches found"), PromptIcon::Information);
    close();
}

bool Search::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == cmdFind)
            app_.mainWindow().dismissToolTip();
        else
            app_.mainWindow().hideToolTip();
    } else if (watched == txtSearchFor && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
