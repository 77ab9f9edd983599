// The card file operations of the main window: listing the titles, showing, writing back,
// inserting and removing cards, and the status line that goes with them.

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/UnicodeText.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Yield.h"
#include "ui/main/CardChanges.h"
#include "ui/main/TitleFilter.h"
#include "ui/main/TitleFilterModel.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include "ui/main/TitleListView.h"
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace quiddex {
namespace {

// The first row of the list whose title equals the card's, letter case ignored (by the code
// page's upper case in a classic file, by full case folding in a Unicode file); -1 for none.
int firstRowTitled(const TitleList& titles, RecordView card) {
    if (titles.layout() != card.layout()) return -1;
    if (card.layout() == RecordLayout::Classic) {
        for (std::size_t row = 0; row < titles.size(); ++row)
            if (compareTitles(titles[row], card.title()) == 0) return static_cast<int>(row);
        return -1;
    }
    const std::string folded = unicode::foldCase(titleText(card));
    for (std::size_t row = 0; row < titles.size(); ++row)
        if (unicode::foldCase(fieldText(bareField(titles[row], RecordLayout::Unicode), RecordLayout::Unicode)) == folded)
            return static_cast<int>(row);
    return -1;
}

// Halves go to the even neighbour, as every rounding in the program does.
long roundHalfEven(double x) { return std::lrint(x); }

// A path shortened in its folders until it fits the width: the start of the path, "..." and
// the file name, which is always kept whole. A file name too wide on its own is shown alone,
// cut in its middle only when even that does not fit.
QString fitPath(const QString& shown, const QFontMetricsF& metrics, qreal width) {
    if (metrics.horizontalAdvance(shown) <= width) return shown;
    const QString dots = QStringLiteral("...");
    const qsizetype slash = shown.lastIndexOf(QLatin1Char('/'));
    const QString tail = shown.mid(slash);
    QString head = slash > 0 ? shown.left(slash) : QString();
    if (head.endsWith(dots)) head.chop(dots.size());  // shortened once already
    while (!head.isEmpty()) {
        head.chop(1);
        if (metrics.horizontalAdvance(head + dots + tail) <= width) return head + dots + tail;
    }
    const QString name = tail.mid(tail.startsWith(QLatin1Char('/')) ? 1 : 0);
    if (metrics.horizontalAdvance(name) <= width) return name;
    return metrics.elidedText(name, Qt::ElideMiddle, width);
}

}  // namespace

void quidxmain::RefreshList() {
    try {
        titles_->clear();
        std::filesystem::path file = toPath(s_.CurrentFile);
        openCardFile(file);
        if (isLegacyFile(file)) {
            convertLegacyFile(file, [this](const std::filesystem::path& backup) {
                app_.prompter().inform(kProgramTitle,
                                       s_.CurrentFile + QStringLiteral("\r in version 1.02 has been saved as\r") +
                                           QFile::decodeName(backup.c_str()));
            });
        }

        lblLoading->show();
        PicFrame->show();
        PicProgress->show();
        progressWidth_ = -1;
        repaintDuringWorkNow();

        RecordReader reader(file);
        int count = reader.count();
        TitleList titles(reader.layout());
        titles.reserve(static_cast<std::size_t>(count));
        for (auto block = reader.next(); !block.empty(); block = reader.next()) {
            for (RecordView r : block) titles.append(r);
            setProgress(static_cast<int>(titles.size()), count);
            repaintDuringWork();
        }
        titles_->setTitles(std::move(titles));
        filter_->setFile(file);
        filter_->applyNow();

        lblLoading->hide();
        PicFrame->hide();
        PicProgress->hide();
        showStatus(txtName->text().isEmpty() ? listStatus(count) : viewingText(count));
        SetHScroll();
        // One pass paints the new list, the status and the hidden progress bar together.
        repaintDuringWorkNow();
    } catch (const std::exception& e) {
        lblLoading->hide();
        PicFrame->hide();
        PicProgress->hide();
        ErrorMessage(ErrorReport::NoFileSpecifiedBox, e);
    }
}

void quidxmain::setProgress(int done, int total) {
    int width = total > 0 ? static_cast<int>(roundHalfEven(static_cast<double>(done) / total *
                                                           PicFrame->width()))
                          : 0;
    if (width == progressWidth_) return;  // repaint only when the bar actually grows
    progressWidth_ = width;
    PicProgress->resize(width, PicProgress->height());
}

QString quidxmain::viewingText(int count) const {
    if (filter_->active() && s_.CurrentCard > 0 && filter_->model().rowOf(s_.CurrentCard) < 0)
        return QStringLiteral("Hidden by the filter");
    return QStringLiteral("Viewing ") + signedNumber(s_.CurrentCard) + QStringLiteral(" of ") +
           signedNumber(count);
}

void quidxmain::showRecordInBoxes(const StoredCard& card) {
    // Without the blanks that pad the fields, so that whatever is typed after the text lands
    // right after it and is stored with it.
    shownRecord_ = card;
    editsKeptFromFile_ = false;
    txtName->setText(fromFileBytes(bareField(card.title(), card.layout()), card.layout()));
    txtComments->setPlainText(trimTrailingBlanks(contentsForDisplay(card.contents(), card.layout())));
}

void quidxmain::emptyBoxes() {
    // Forgotten first: emptying the boxes must never be taken for an edit of the card shown.
    shownRecord_.reset();
    editsKeptFromFile_ = false;
    txtName->clear();
    txtComments->clear();
}

void quidxmain::OpenCurrentRecord() {
    try {
        std::filesystem::path file = toPath(s_.CurrentFile);
        openCardFile(file);
        int count = CountCards(file);
        if (count == 0) {
            emptyBoxes();
            app_.prompter().message(kApplicationTitle, QStringLiteral("There are no records in this file"),
                                    PromptIcon::None, PromptButtons::Ok);
            return;
        }
        const StoredCard card = readRecord(file, s_.CurrentCard);
        showRecordInBoxes(card);
        showStatus(viewingText(count));
        // The first listed title equal to the shown one, letter case ignored.
        const int row = firstRowTitled(titles_->titles(), card);
        if (row >= 0) selectListRow(row);
    } catch (const std::exception& e) {
        writeFailureReason(e);
        app_.prompter().inform(kProgramTitle, QStringLiteral("File Error"), PromptIcon::Exclamation);
    }
}

void quidxmain::OpenEntryJustSaved() { OpenCurrentRecord(); }

bool quidxmain::UpdateCurrentRecord() {
    // With no card shown, the boxes belong to no card of the file.
    if (s_.AddingCard() || s_.CurrentFile.isEmpty() || s_.CurrentCard < 1 || !shownRecord_) return true;
    try {
        RecordLayout layout = shownRecord_->layout();
        // Text the file cannot hold stays in the boxes, unsaved, unless the file is converted.
        editsKeptFromFile_ = !fileCanHoldBoxes(layout);
        if (editsKeptFromFile_) return false;
        StoredCard record = cardFromBoxes(txtName->text(), txtComments->toPlainText(), layout);
        // A card no longer in the file (one cut short or deleted meanwhile) cannot be written
        // either; the edits would be lost without a word.
        writeRecord(toPath(s_.CurrentFile), s_.CurrentCard, record, shownRecord_);
        if (record != *shownRecord_)
            recordCardChange(
                new CardReplaced(toPath(s_.CurrentFile), QStringLiteral("Change Card"), *shownRecord_, record));
        shownRecord_ = record;
        return true;
    } catch (const CardFileChangedError&) {
        cardFileChangedElsewhere();
    } catch (const std::exception& e) {
        ErrorMessage(ErrorReport::NoFileSpecifiedBox, e);
    }
    return false;
}

void quidxmain::cardFileChangedElsewhere() {
    // The boxes keep what was typed, so the user can store it again as a new card.
    forgetShownCard();
    showStatus({});
    RefreshList();
    app_.prompter().inform(kProgramTitle,
                           QStringLiteral("This card file was changed by another program, so the "
                                          "card was not saved.\rThe list now shows the file as it is."),
                           PromptIcon::Exclamation);
}

void quidxmain::insertAndShow(const StoredCard& given) {
    std::filesystem::path file = toPath(s_.CurrentFile);
    // Opening a missing card file creates it, so a file deleted meanwhile is made again with
    // this card rather than refusing it.
    openCardFile(file);
    // Cards go only into a card file: a picture or a text put in its place is left as it is.
    const CardFileCheck cards = checkCardFile(file);
    if (cards.isLegacy())
        throw CardFileError(file.string() + " holds cards of the older layout; open it again to convert it", file);
    const int count = cards.count;
    // A classic card (one taken out for a title edit) goes back into a file converted since in
    // its Unicode form, which holds the same characters.
    const StoredCard card = cards.isUnicode() && given.layout() == RecordLayout::Classic && count > 0
                                ? StoredCard(asUnicodeCard(given))
                                : given;
    int placed = insertRecord(file, card, [](int, int) { repaintDuringWork(); });
    // The boxes hold the card just stored, even before it is shown again.
    shownRecord_ = card;
    if (placed <= count) {
        // The file was rewritten with the card inside it: the new number is known before
        // the list is refilled.
        s_.CurrentCard = placed;
        RefreshList();
    } else {
        RefreshList();
        s_.CurrentCard = placed;
    }
    OpenEntryJustSaved();
}

bool quidxmain::SaveTheRecord() { return saveBoxes() == SaveOutcome::Stored; }

quidxmain::SaveOutcome quidxmain::saveBoxes() {
    try {
        RecordLayout layout = layoutForWriting(toPath(s_.CurrentFile));
        if (!fileCanHoldBoxes(layout)) return SaveOutcome::KeptInBoxes;
        insertAndShow(cardFromBoxes(txtName->text(), txtComments->toPlainText(), layout));
        return SaveOutcome::Stored;
    } catch (const CardFileFullError&) {
        app_.prompter().inform(
            kProgramTitle,
            QStringLiteral("This card file already holds 32767 cards, the most a card file can hold.\r"
                           "The card was not saved."),
            PromptIcon::Exclamation);
    } catch (const std::exception& e) {
        ErrorMessage(ErrorReport::NoFileSpecifiedBox, e);
    }
    return SaveOutcome::Failed;
}

void quidxmain::RemoveCurrentCard() {
    std::filesystem::path file = toPath(s_.CurrentFile);
    int count = CountCards(file);
    removeRecord(file, s_.CurrentCard, [](int, int) { repaintDuringWork(); }, shownRecord_);
    // The card is gone from the file: the boxes hold no card of it until one is shown again.
    shownRecord_.reset();
    if (count == s_.CurrentCard) s_.CurrentCard = count - 1;
}

void quidxmain::ErrorMessage(ErrorReport report, const std::exception& reason) {
    writeFailureReason(reason);
    if (report == ErrorReport::ForgetFileQuietly) {
        s_.CurrentFile.clear();
        return;
    }
    app_.prompter().inform(kProgramTitle, QStringLiteral("No File Specified"));
}

void quidxmain::RefreshFileNameBox() {
    const QString& path = s_.CurrentFile;
    QString shown = path;
    if (path.size() > 64) {
        QString tail = path.mid(path.lastIndexOf(QLatin1Char('/')));
        if (tail.size() <= 60)
            shown = path.left(60 - tail.size()) + QStringLiteral("...") + tail;
        else
            shown = tail.mid(1);
    }
    lblFileName->setText(fitPath(shown, QFontMetricsF(lblFileName->font()), lblFileName->contentsRect().width()));
    if (txtName->text().isEmpty()) showStatus({});
}

int quidxmain::listExtent(const TitleList& titles) const {
    std::string_view longest = titles.longestBareTitle();
    if (longest.empty()) longest = "x";
    const QString title = fromFileBytes(longest, titles.layout());
    const qreal inWindowFont = QFontMetricsF(font()).horizontalAdvance(title + QStringLiteral("xxxxxx"));
    // A list font larger than the window's must not cut the longest title off: the extent
    // also covers it in the list's own font, with room for the row's margins.
    const qreal inListFont = QFontMetricsF(List1->font()).horizontalAdvance(title + QStringLiteral("xx"));
    return static_cast<int>(roundHalfEven(std::max(inWindowFont, inListFont)));
}

void quidxmain::SetHScroll() { List1->setHorizontalExtent(listExtent(titles_->titles())); }

int quidxmain::horizontalExtent() const { return List1->horizontalExtent(); }

void quidxmain::markListRow(int row) {
    selectingByProgram_ = true;
    const int listed = filter_->model().rowOf(row + 1);
    if (listed >= 0)
        List1->setCurrentIndex(filter_->model().index(listed, 0));
    else
        List1->selectionModel()->clear();  // a card the filter hides
    selectingByProgram_ = false;
}

void quidxmain::selectListRow(int row) {
    markListRow(row);
    showListedCard(row + 1);
}

void quidxmain::showCard(int number) {
    const int row = number - 1;
    if (row < 0) return;
    if (row >= titles_->count()) {
        RefreshList();
        if (row >= titles_->count()) return;
    }
    // As a click on the title would: an edit under way ends before the card is shown.
    if (s_.AddingCard() || isRetitling()) {
        leaveEditingThenSelect(row);
        return;
    }
    selectListRow(row);
    if (List1->currentIndex().isValid()) List1->scrollTo(List1->currentIndex());
}

void quidxmain::onListCurrentChanged(int row) {
    if (selectingByProgram_) return;
    // A mouse press that changes the row is followed by a click on the same row; that click
    // must not read the card a second time.
    clickAlreadyHandled_ = QApplication::mouseButtons() != Qt::NoButton;
    if (s_.AddingCard()) {
        leaveEditingThenSelect(row);
        return;
    }
    List1_Click();
}

void quidxmain::onListClicked(int row) {
    if (clickAlreadyHandled_) {
        clickAlreadyHandled_ = false;
        return;
    }
    if (s_.AddingCard()) {
        leaveEditingThenSelect(row);
        return;
    }
    List1_Click();
}

void quidxmain::leaveEditingThenSelect(int row) {
    // The edit under way ends before another card is shown, so that the window is in the state
    // it shows: a card being retitled goes back under its old title, a new card is dropped as
    // Cancel drops it.
    if (isRetitling()) {
        if (!putBackRetitledCard()) return;
    } else {
        discardNewCard();
    }
    if (row >= 0 && row < titles_->count()) selectListRow(row);
}

void quidxmain::forgetShownCard() {
    // The boxes hold no card of the file: nothing may be written back from them until a card
    // is shown again, and no title is marked as shown.
    s_.CurrentCard = 0;
    shownRecord_.reset();
    selectingByProgram_ = true;
    List1->selectionModel()->clear();
    selectingByProgram_ = false;
}

void quidxmain::List1_Click() { showListedCard(listedRow(List1->currentIndex()) + 1); }

void quidxmain::showListedCard(int number) {
    if (editsKeptFromFile_) {
        // The shown card's edits stayed out of the file: it stays shown, and so does its row.
        if (s_.CurrentCard >= 1 && s_.CurrentCard <= titles_->count()) markListRow(s_.CurrentCard - 1);
        return;
    }
    txtName->setEnabled(false);
    QFont bold = txtName->font();
    bold.setBold(true);
    txtName->setFont(bold);
    try {
        std::filesystem::path file = toPath(s_.CurrentFile);
        int count = CountCards(file);
        s_.CurrentCard = number >= 1 && number <= titles_->count() ? number : 0;
        if (s_.CurrentCard == 0) return;
        StoredCard card = readRecord(file, s_.CurrentCard);
        // Another title under that number: the file was replaced or changed since it was listed.
        if (card.title() != titles_->titleBytes(s_.CurrentCard - 1))
            throw CardFileChangedError(file.string() + " no longer holds the listed cards", file);
        showStatus(viewingText(count));
        showRecordInBoxes(card);
    } catch (const std::exception& e) {
        // The file changed behind the program's back (deleted, cut short, replaced): show no
        // card rather than an old one or another one, and list the file as it is now.
        writeFailureReason(e);
        s_.CurrentCard = 0;
        emptyBoxes();
        showStatus({});
        RefreshList();
    }
}

void quidxmain::Displayer_Timer() {
    if (s_.CurrentFile.isEmpty()) return;
    try {
        int count = CountCards(toPath(s_.CurrentFile));
        if (lblViewing->text().isEmpty()) showStatus(listStatus(count));
    } catch (const std::exception&) {
        // A file that cannot be measured now is looked at again on the next tick; its reason
        // is not written, or it would be every second.
    }
}

}  // namespace quiddex
