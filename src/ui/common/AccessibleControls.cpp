#include "ui/common/AccessibleControls.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace quiddex {
namespace {

// Marks set on a widget before its accessible interface is first asked for.
constexpr char kButtonMark[] = "quiddexAccessibleButton";
constexpr char kCaptionMark[] = "quiddexAccessibleCaption";

// A left click in the middle of TARGET, as the mouse gives it.
void clickMiddle(QWidget* target) {
    QPointer<QWidget> alive(target);
    const QPointF middle = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (!alive) return;
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class ClickableAccessible : public QAccessibleWidget {
public:
    explicit ClickableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || !widget()->isEnabled()) return;
        // Queued: a click may open a modal window, which must not run inside the reader's call.
        QPointer<QWidget> target = widget();
        QMetaObject::invokeMethod(
            target,
            [target] {
                if (target) clickMiddle(target);
            },
            Qt::QueuedConnection);
    }
};

class CaptionedLabelAccessible : public QAccessibleWidget {
public:
    explicit CaptionedLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name && t != QAccessible::Value) return QAccessibleWidget::text(t);
        const auto* label = static_cast<const QLabel*>(widget());
        const QString caption = label->property(kCaptionMark).toString();
        // Read as words: the numbers' padding spaces say nothing.
        const QString shown = label->text().simplified();
        if (t == QAccessible::Value) return shown;
        return shown.isEmpty() ? caption : caption + QStringLiteral(": ") + shown;
    }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(kButtonMark).toBool()) return new ClickableAccessible(widget);
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->property(kCaptionMark).isValid())
        return new CaptionedLabelAccessible(label);
    return nullptr;
}

// Space and Enter on a keyboard-clickable widget click it; its focus is shown while it has it.
class KeyboardClicks : public QObject {
public:
    static KeyboardClicks& instance() {
        static KeyboardClicks clicks;
        return clicks;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) break;
                clickMiddle(widget);
                return true;
            }
            case QEvent::FocusIn:
                showFocus(widget, true);
                break;
            case QEvent::FocusOut:
                showFocus(widget, false);
                break;
            default:
                break;
        }
        return false;
    }

private:
    static constexpr char kPaletteKept[] = "quiddexPaletteBeforeFocus";
    static constexpr char kLineWidthKept[] = "quiddexLineWidthBeforeFocus";

    static void showFocus(QWidget* widget, bool focused) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            // A link: the selection's colours, with no change of size that could cut its text.
            if (focused) {
                label->setProperty(kPaletteKept, QVariant::fromValue(label->palette()));
                QPalette chosen = label->palette();
                chosen.setColor(QPalette::Window, chosen.color(QPalette::Highlight));
                chosen.setColor(QPalette::WindowText, chosen.color(QPalette::HighlightedText));
                label->setPalette(chosen);
                label->setAutoFillBackground(true);
            } else if (label->property(kPaletteKept).isValid()) {
                label->setPalette(label->property(kPaletteKept).value<QPalette>());
                label->setAutoFillBackground(false);
            }
            return;
        }
        if (auto* frame = qobject_cast<QFrame*>(widget)) {
            if (focused) {
                frame->setProperty(kLineWidthKept, frame->lineWidth());
                frame->setLineWidth(frame->lineWidth() + 2);
            } else if (frame->property(kLineWidthKept).isValid()) {
                frame->setLineWidth(frame->property(kLineWidthKept).toInt());
            }
            return;
        }
        widget->update();  // a picture button draws its own focus frame
    }
};

void installFactoryOnce() {
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    (void)installed;
}

}  // namespace

void exposeAsButton(QWidget* widget, const QString& name) {
    installFactoryOnce();
    widget->setProperty(kButtonMark, true);
    // A widget told of before its mark (a label given its text as it was made, while a reader
    // listened) keeps the interface made then: it is dropped, so the next look makes a button.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        made && made->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    widget->setAccessibleName(name);
}

void exposeAsCaptioned(QLabel* label, const QString& caption) {
    installFactoryOnce();
    label->setProperty(kCaptionMark, caption);
}

void makeKeyboardClickable(QWidget* widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(&KeyboardClicks::instance());
}

void announceTextChange(QLabel* label) {
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

}  // namespace quiddex
