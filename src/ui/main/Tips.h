#pragma once
// The hint window of the hover spots beside the title list and the contents box: a small
// borderless window with one read-only text box, shown without taking the focus.

#include <QWidget>

class QPlainTextEdit;

namespace quiddex {

class Tips : public QWidget {
    Q_OBJECT
public:
    explicit Tips(QWidget* parent = nullptr);

    // Places the window (screen position in pixels), sets its hint and shows it.
    void showHint(const QPoint& topLeft, const QString& text);
    QString hint() const;

    QPlainTextEdit* Text1 = nullptr;

private:
    // The height, in pixels, at which the whole text shows at the window's width.
    int heightFor(const QString& text) const;
};

}  // namespace quiddex
