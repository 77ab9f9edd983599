#pragma once
// A toolbar button drawn from a picture: it inverts while pressed, runs its command on click
// and reports mouse moves and lost focus so that the toolbar can manage its tips and cursor.

#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace quiddex {

class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(const QString& name, const QString& picturePath, QWidget* parent);

    bool isInverted() const { return inverted_; }

signals:
    void clicked();
    void mouseMoved();
    void focusLost();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Inverts the whole area and paints it at once.
    void invert();

    QSvgRenderer picture_;
    QPixmap drawn_;  // the picture rendered once at the button's size
    bool inverted_ = false;
    bool pressedForClick_ = false;
};

// Makes the program's pictures (toolbar, cursors, frame) available as ":/...".
void loadPictureResources();

}  // namespace quiddex
