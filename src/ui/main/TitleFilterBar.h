#pragma once
// The filter box over the title list and its tick for the cards' texts: hidden until asked
// for, so the window looks as designed when the filter is not used.

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace quiddex {

class TitleFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleFilterBar(QWidget* parent = nullptr);

    // Shown, with the focus in the box and its text selected, so typing replaces it.
    void open();
    // Text typed elsewhere (in the list) goes on in the box.
    void typeIn(const QString& text);
    // A Backspace typed elsewhere.
    void eraseBack();
    // Ticks or unticks the texts.
    void setTexts(bool texts);
    QString text() const;
    bool texts() const;
    // Emptied and hidden, without a signal.
    void reset();

signals:
    // The text or the tick changed.
    void criteriaChanged(const QString& text, bool texts);
    // Escape: the filter is to be put away.
    void closeRequested();
    // Down, Enter or Return in the box: on to the titles found.
    void listRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtFilter = nullptr;
    QCheckBox* chkFilterTexts = nullptr;
};

}  // namespace quiddex
