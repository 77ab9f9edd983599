// Every window's texts shown whole and readable: each text fits its control, and reads against
// what it stands on, measured on the drawn pixels (contrast at least 4.5:1). On the desktop's
// usual light palette, and on a dark one, where the colours the user did not choose follow the
// desktop. The high-resolution runs take these tests again at 150% and 200%.

#include "DrawnContrast.h"
#include "EveryWindowFixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>


namespace quiddex::testing {
namespace {

// The controls of a window that show a text of their own.
QList<QWidget*> textControls(QWidget* window) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() < 8 || w->height() < 8) continue;
        // A button that cannot be used now may be faint, as the desktop shows it; a box that
        // shows a card or a file name must read whether or not it takes typing.
        if (!w->isEnabled() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))) continue;
        bool hasText = false;
        if (auto* label = qobject_cast<QLabel*>(w)) hasText = !label->text().trimmed().isEmpty() && label->pixmap().isNull();
        else if (auto* line = qobject_cast<QLineEdit*>(w)) hasText = !line->text().trimmed().isEmpty();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) hasText = !plain->toPlainText().trimmed().isEmpty();
        else if (auto* rich = qobject_cast<QTextEdit*>(w)) hasText = !rich->toPlainText().trimmed().isEmpty();
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) hasText = !button->text().trimmed().isEmpty();
        else if (auto* combo = qobject_cast<QComboBox*>(w)) hasText = !combo->currentText().trimmed().isEmpty();
        if (hasText) found << w;
    }
    return found;
}

// The widest line of a control's text, its access-key marks left out.
double textWidth(const QFont& font, QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Room a control leaves its text: a label its contents, a button its inside, a tick box what
// its box leaves.
std::optional<double> roomForText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || Qt::mightBeRichText(label->text())) return std::nullopt;
        return label->contentsRect().width();
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        const QStyle* style = w->style();
        return w->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->width() - 4.0;
    return std::nullopt;
}

QString textOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

QPalette darkPalette() {
    QPalette dark;
        const QColor window(53, 53, 53), base(35, 35, 35), text(235, 235, 235);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
            dark.setColor(group, QPalette::WindowText, text);
            dark.setColor(group, QPalette::Base, base);
            dark.setColor(group, QPalette::AlternateBase, window);
            dark.setColor(group, QPalette::Text, text);
            dark.setColor(group, QPalette::Button, window);
            dark.setColor(group, QPalette::ButtonText, text);
            dark.setColor(group, QPalette::ToolTipBase, base);
            dark.setColor(group, QPalette::ToolTipText, text);
            dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
            dark.setColor(group, QPalette::HighlightedText, Qt::black);
            dark.setColor(group, QPalette::PlaceholderText, QColor(160, 160, 160));
        }
    return dark;
}

class EveryWindowTextsTest : public EveryWindowFixture {
protected:
    void expectWholeAndReadable(QWidget* window) {
        for (QWidget* w : textControls(window)) {
            const std::string where = window->objectName().toStdString() + " / " + w->metaObject()->className() +
                                      " " + w->objectName().toStdString() + " \"" + textOf(w).toStdString() + "\"";
            EXPECT_GE(drawnContrast(w), 4.5) << where;
            if (const auto room = roomForText(w)) {
                EXPECT_LE(textWidth(w->font(), textOf(w)), *room + 1) << where;
            }
        }
    }
    void expectEveryWindowWholeAndReadable() {
        launchWith({{"Archer, Ann", "555-0101\r\n14 Elm Street"}, {"Baker, Ben", "555-0144"}});
        main().show();
        main().showCard(1);
        expectWholeAndReadable(&main());
        for (const WindowCase& c : everyWindow()) {
            SCOPED_TRACE(c.what);
            for (QWidget* window : windowsOpenedBy(c.open)) expectWholeAndReadable(window);
            closeOpenedWindows();
            prompter.take();
        }
    }
};

TEST_F(EveryWindowTextsTest, EveryWindowShowsItsTextsWholeAndReadable) { expectEveryWindowWholeAndReadable(); }

class DarkDesktopTest : public EveryWindowTextsTest {
protected:
    void SetUp() override {
        light_ = qApp->palette();
        qApp->setPalette(darkPalette());
        EveryWindowTextsTest::SetUp();
    }
    void TearDown() override {
        EveryWindowTextsTest::TearDown();
        qApp->setPalette(light_);
    }

    QPalette light_;
};

TEST_F(DarkDesktopTest, EveryWindowShowsItsTextsWholeAndReadable) { expectEveryWindowWholeAndReadable(); }

TEST_F(DarkDesktopTest, ColoursNotChosenFollowTheDesktopAndChosenOnesStay) {
    setSetting("ListColor", " 255, 255, 192");  // chosen: the light yellow swatch
    launchWith({{"Archer, Ann", "555-0101"}});
    const QPalette dark = darkPalette();
    auto base = [](QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Base); };
    EXPECT_EQ(control<QWidget>("client")->palette().color(QPalette::Window), dark.color(QPalette::Window));
    EXPECT_EQ(base(txtName()), dark.color(QPalette::Base));
    EXPECT_EQ(base(txtComments()), dark.color(QPalette::Base));
    EXPECT_EQ(base(List1()), QColor(255, 255, 192));
    EXPECT_EQ(txtComments()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::white));

    // The desktop turns light again: the design's colours come back where none was chosen.
    qApp->setPalette(light_);
    QCoreApplication::processEvents();
    EXPECT_EQ(control<QWidget>("client")->palette().color(QPalette::Window), QColor(127, 127, 127));
    EXPECT_EQ(base(txtComments()), QColor(Qt::white));
    EXPECT_EQ(txtComments()->palette().color(QPalette::Active, QPalette::Text), QColor(64, 64, 64));
    EXPECT_EQ(base(List1()), QColor(255, 255, 192));
}

}  // namespace
}  // namespace quiddex::testing
