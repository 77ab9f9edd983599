#include "ui/common/AccessibleControls.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace quiddex {
namespace {

// Marks set on a widget before its accessible interface is first asked for.
constexpr char kButtonMark[] = "quiddexAccessibleButton";
constexpr char kCaptionMark[] = "quiddexAccessibleCaption";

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
                if (!target) return;
                const QPointF middle = QRectF(target->rect()).center();
                const QPointF global = target->mapToGlobal(middle);
                QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                if (!target) return;
                QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(target, &release);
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

void installFactoryOnce() {
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    (void)installed;
}

}  // namespace

void exposeAsButton(QWidget* widget, const QString& name) {
    installFactoryOnce();
    widget->setProperty(kButtonMark, true);
    widget->setAccessibleName(name);
}

void exposeAsCaptioned(QLabel* label, const QString& caption) {
    installFactoryOnce();
    label->setProperty(kCaptionMark, caption);
}

void announceTextChange(QLabel* label) {
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

}  // namespace quiddex
