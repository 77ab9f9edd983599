#include "ui/looks/MainLooks.h"

#include "app/App.h"
#include "ui/common/SingleWindow.h"
#include "ui/looks/quidxFormColor.h"
#include "ui/main/quidxmain.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>


namespace quiddex {
namespace {

// The background of a control in every state, so that a disabled box keeps it too.
void setBackground(QWidget* control, QPalette::ColorRole role, Rgb colour) {
    QPalette pal = control->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, role, QColor(colour.red, colour.green, colour.blue));
    control->setPalette(pal);
}

}  // namespace

MainLooks::MainLooks(App& app, quidxmain& window, Controls controls)
    : QObject(&window),
      app_(app),
      window_(window),
      controls_(controls) {}

void MainLooks::SetColor() {
    for (ColorTarget target : {ColorTarget::Window, ColorTarget::List, ColorTarget::Text}) {
        const QString value = app_.setting(colorKey(target));
        showColor(target, value.isEmpty() ? startupDefaultColor(target) : readColorValue(value.toStdString()));
    }
}

void MainLooks::showColor(ColorTarget target, Rgb colour) {
    switch (target) {
        case ColorTarget::Window:
            setBackground(controls_.background, QPalette::Window, colour);
            break;
        case ColorTarget::List:
            setBackground(controls_.list, QPalette::Base, colour);
            break;
        case ColorTarget::Text:
            setBackground(controls_.titleBox, QPalette::Base, colour);
            setBackground(controls_.contentsBox, QPalette::Base, colour);
            break;
        case ColorTarget::None:
            break;
    }
}

void MainLooks::showColorWindow() { bringForwardOrOpen(colorWindow_, app_, &window_); }

quidxFormColor* MainLooks::colorWindow() const {
    return colorWindow_ && colorWindow_->isVisible() ? colorWindow_.data() : nullptr;
}

}  // namespace quiddex
