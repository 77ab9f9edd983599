// What a screen reader finds: every control a user can reach or click in every window has a
// name, the toolbar's pictures and the colour swatches are push buttons that press, and the
// status line and the message boxes are read out when they appear or change.
#include "EveryWindowFixture.h"

#include "app/quidxPWenter.h"
#include "ui/common/PictureButton.h"
#include "ui/common/SingleWindow.h"
#include "dialer/DialCommand.h"
#include "ui/dialer/Dialing.h"
#include "ui/dialer/ManualComPortSet.h"
#include "ui/dialer/TestingModem.h"
#include "ui/help/HelpViewer.h"
#include "ui/help/quidxIntro.h"
#include "ui/import/Import.h"
#include "ui/import/quidxImportFileSave.h"
#include "ui/looks/MainLooks.h"
#include "ui/looks/quidxFormColor.h"
#include "ui/main/ToolbarButtons.h"

#include <QAccessible>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

namespace quiddex::testing {
namespace {

// Roles a user acts on; anything that takes the keyboard focus counts as well.
bool isInteractive(const QAccessibleInterface& control) {
    // The roles listed here always count as controls a user acts on, whatever their state. Any
    // other role counts only when its state reports that it takes the keyboard focus.
    switch (control.role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::Slider:
        case QAccessible::ScrollBar:
        case QAccessible::SpinBox:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::PageTabList:
            return true;
        default:
            return control.state().focusable;
    }
}

// The toolkit's own parts (a scroll area's bars, a message box's label) are named by it.
bool isToolkitPart(const QObject* object) { return object->objectName().startsWith(QLatin1String("qt_")); }

// Walks the accessibility tree depth first and appends "objectName (ClassName)" for each
// interactive child whose name is blank. A child that is itself nameless is still walked, so its
// own children are checked too. The depth cap of 32 bounds the recursion whatever shape the tree
// takes.
void collectNameless(QAccessibleInterface* node, QStringList& nameless, int depth) {
    if (!node || depth > 32) return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // Null or invalid children are skipped rather than reported, since they have no object to
        // name.
        if (!child || !child->isValid()) continue;
        QObject* object = child->object();
        // Items of a list or table are not controls of their own; the list is.
        if (!object || object == node->object()) continue;
        if (isToolkitPart(object)) continue;
        // The name is trimmed first, so a name of only spaces counts as no name. An entry reads,
        // for example, "txtName (QLineEdit)".
        if (isInteractive(*child) && child->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QStringLiteral("%1 (%2)").arg(object->objectName(), QLatin1String(object->metaObject()->className()));
        // A box's and a drop-down's insides (clear button, pop-up list) are the toolkit's.
        if (child->role() == QAccessible::ComboBox || child->role() == QAccessible::EditableText) continue;
        collectNameless(child, nameless, depth + 1);
    }
}

// The controls of WINDOW a screen reader would find without a name, by object name.
QStringList namelessControls(QWidget* window) {
    QStringList nameless;
    // The walk starts at depth 0 from the window's own interface, so the window itself is never
    // reported.
    collectNameless(QAccessible::queryAccessibleInterface(window), nameless, 0);
    return nameless;
}

// Every accessibility event the toolkit sends while it is alive.
class AccessibleEventSpy {
public:
    // The object is kept as a bare pointer and is only compared by identity in count, never
    // dereferenced.
    struct Seen {
        QObject* object;
        QAccessible::Event type;
    };

    // The handler must be a plain function, so the static seen_ is how the static record reaches
    // this instance's vector. A second spy alive at the same time would take over seen_.
    AccessibleEventSpy() {
        seen_ = &events;
        previous_ = QAccessible::installUpdateHandler(&AccessibleEventSpy::record);
    }
    // Puts back whichever handler was installed before. Clearing seen_ makes record drop any
    // events that arrive after the spy is gone.
    ~AccessibleEventSpy() {
        QAccessible::installUpdateHandler(previous_);
        seen_ = nullptr;
    }
    // The toolkit sends events only while a reader listens, which Qt's offscreen platform
    // never has: there tests/e2e/accessibility.sh hears them through the desktop's bus.
    bool listening() const { return QAccessible::isActive(); }
    static constexpr const char* kNotListening = "no screen reader listens on this platform";

    // Counts the events matching both the object and the event type. The status-line test, for
    // example, expects 2 NameChanged events on lblViewing.
    int count(QObject* object, QAccessible::Event type) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Seen& s) {
            return s.object == object && s.type == type;
        }));
    }

    std::vector<Seen> events;

private:
    // Only the object and the type are kept. With no spy alive, events are ignored.
    static void record(QAccessibleEvent* event) {
        if (seen_) seen_->push_back({event->object(), event->type()});
    }
    static inline std::vector<Seen>* seen_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

class AccessibilityTest : public EveryWindowFixture {
protected:
    QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
};

// Showing card 1 of the two cards launched is what makes the status name read "Viewing 1 of 2".
TEST_F(AccessibilityTest, MainWindowNamesEveryControl) {
    launchWith({{"Ann", "555-1234"}, {"Bob", "b"}});
    main().showCard(1);
    EXPECT_EQ(namelessControls(&main()), QStringList());

    EXPECT_EQ(accessible(List1())->text(QAccessible::Name), "Card titles");
    EXPECT_EQ(accessible(txtName())->text(QAccessible::Name), "Card title");
    EXPECT_EQ(accessible(txtComments())->text(QAccessible::Name), "Card text");
    EXPECT_EQ(accessible(lblViewing())->text(QAccessible::Name), "Status: Viewing 1 of 2");
    EXPECT_TRUE(accessible(lblFileName())->text(QAccessible::Name).startsWith("Card file: "));
}

// Each toolbar picture must expose the Button role, a name equal to its trimmed tip, and exactly
// one action, press.
TEST_F(AccessibilityTest, ToolbarPicturesArePushButtonsNamedByTheirTipsThatPress) {
    launchWith({{"Ann", "a"}});
    main().showCard(1);
    for (const ToolbarButton& b : kToolbarButtons) {
        SCOPED_TRACE(b.name);
        QAccessibleInterface* button = accessible(main().button(QLatin1String(b.name)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromLatin1(b.tip).trimmed());
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_EQ(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    // Pressed from the reader, Add Card starts a card as the mouse would.
    accessible(main().button(QStringLiteral("picAddCard")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // qWaitFor runs the event loop until the status reads "Adding Card" or its timeout passes, so
    // a change that lands on a later turn of the loop still counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main().statusText() == "Adding Card"; }));
}

TEST_F(AccessibilityTest, ColourSwatchesAreButtonsNamedByTheirColour) {
    launch();
    action("mnuFormColor")->trigger();
    quidxFormColor* w = main().looks().colorWindow();
    ASSERT_NE(w, nullptr);
    w->optList->click();
    w->cmdPalette->click();
    QStringList names;
    // Swatches are checked in the order of w->swatches, and that order must match the sixteen
    // colour names below.
    for (QFrame* swatch : w->swatches) {
        EXPECT_EQ(accessible(swatch)->role(), QAccessible::Button) << swatch->objectName().toStdString();
        names << accessible(swatch)->text(QAccessible::Name);
    }
    EXPECT_EQ(names, QStringList({"Silver", "White", "Light yellow", "Light green", "Light red", "Light purple",
                                  "Light blue", "Pale blue", "Dark grey", "Black", "Yellow", "Dark green",
                                  "Dark red", "Dark purple", "Dark blue", "Orange"}));
    // Pressing one takes its colour, as a click does.
    accessible(w->swatches[2])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // swatches[2] is "Light yellow" in the list above, and the test expects the working colour to
    // become Rgb{255, 255, 192} after it is pressed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->workingColor() == Rgb{255, 255, 192}; }));
}

// Every case must open at least one window, and no window it opens may have a nameless control.
TEST_F(AccessibilityTest, EveryWindowNamesEveryControl) {
    launchWith({{"Ann", "555-1234"}});
    main().showCard(1);
    for (const WindowCase& c : everyWindow()) {
        SCOPED_TRACE(c.what);
        const QList<QWidget*> opened = windowsOpenedBy(c.open);
        EXPECT_FALSE(opened.isEmpty()) << "no window opened";
        for (QWidget* window : opened)
            EXPECT_EQ(namelessControls(window), QStringList()) << window->objectName().toStdString();
        closeOpenedWindows();
        // Clears the prompts this case raised before the next case opens its windows.
        prompter.take();
    }
}

// Controls a user works with: each must take the keyboard's Tab. The toolbar's pictures are
// left out: each of their commands has a menu entry.
bool takesTheKeyboard(QWidget* w) {
    // Besides the usual widget kinds, anything whose accessible role is Button counts as well.
    // That covers the colour swatches, which are QFrames.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           (QAccessible::queryAccessibleInterface(w) &&
            QAccessible::queryAccessibleInterface(w)->role() == QAccessible::Button);
}

TEST_F(AccessibilityTest, EveryControlOfEveryWindowIsReachedByTab) {
    launchWith({{"Ann", "555-1234"}});
    main().showCard(1);
    // Lists the visible, enabled, keyboard-taking widgets whose focus policy lacks the TabFocus
    // bit. Children of Picture3, the toolbar, are skipped, as are toolkit parts and widgets inside
    // an item view. A button with Qt::ClickFocus would be listed; one with Qt::StrongFocus would
    // not, because that policy includes TabFocus.
    auto unreachable = [](QWidget* window) {
        QStringList found;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !takesTheKeyboard(w)) continue;
            if (w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("Picture3")) continue;
            if (isToolkitPart(w) || qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;
            if (!(w->focusPolicy() & Qt::TabFocus)) found << w->objectName() + QLatin1Char(' ') + w->metaObject()->className();
        }
        return found;
    };
    EXPECT_EQ(unreachable(&main()), QStringList());
    for (const WindowCase& c : everyWindow()) {
        SCOPED_TRACE(c.what);
        for (QWidget* window : windowsOpenedBy(c.open))
            EXPECT_EQ(unreachable(window), QStringList()) << window->objectName().toStdString();
        closeOpenedWindows();
        prompter.take();
    }
}

// The spy is created after card 1 is shown, so only the two later changes are counted: showing
// card 2 and starting a new card. The names themselves are checked even where no reader listens.
TEST_F(AccessibilityTest, StatusLineChangesAreAnnounced) {
    launchWith({{"Ann", "a"}, {"Bob", "b"}});
    main().showCard(1);
    AccessibleEventSpy spy;
    main().showCard(2);
    EXPECT_EQ(accessible(lblViewing())->text(QAccessible::Name), "Status: Viewing 2 of 2");
    action("mnuAddCard")->trigger();
    EXPECT_EQ(accessible(lblViewing())->text(QAccessible::Name), "Status: Adding Card");
    // Without a listening reader no events arrive, so the count below could not pass. The test is
    // skipped instead.
    if (!spy.listening()) GTEST_SKIP() << AccessibleEventSpy::kNotListening;
    EXPECT_EQ(spy.count(lblViewing(), QAccessible::NameChanged), 2);
}

// The zero-delay timer is queued before the modal message. It fires inside the box's own event
// loop, inspects the box and then closes it. If no modal widget is found, nameless stays "not
// shown" and the check below fails.
TEST_F(AccessibilityTest, MessageBoxesAreAlertsReadOutWhenShown) {
    QtPrompter real;
    AccessibleEventSpy spy;
    QAccessible::Role role = QAccessible::NoRole;
    QStringList nameless{"not shown"};
    // The role is read here, while the box is open, because it must be AlertMessage.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        role = QAccessible::queryAccessibleInterface(box)->role();
        nameless = namelessControls(box);
        box->close();
    });
    real.message(QStringLiteral("Quiddex"), QStringLiteral("Card file is full"), PromptIcon::Exclamation,
                 PromptButtons::YesNo);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(nameless, QStringList());
    if (spy.listening()) {
        EXPECT_TRUE(std::any_of(spy.events.begin(), spy.events.end(),
                                [](const AccessibleEventSpy::Seen& s) { return s.type == QAccessible::Alert; }));
    }

    // The value is reset to the sentinel so the input dialog must be found and checked on its own.
    nameless = QStringList{"not shown"};
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        nameless = namelessControls(box);
        box->close();
    });
    real.input(QStringLiteral("Quiddex"), QStringLiteral("How many cards?"), QString());
    EXPECT_EQ(nameless, QStringList());
}

}  // namespace
}  // namespace quiddex::testing
