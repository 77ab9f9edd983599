#pragma once
// The system clipboard, text only. Windows reach it through App, so that tests can put a
// clipboard of their own in its place.

#include <QString>

namespace quiddex {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Empties the clipboard, whatever it held (pictures too).
    virtual void clear() = 0;
    // Puts a text into the clipboard in place of what it held.
    virtual void setText(const QString& text) = 0;
    // The clipboard's text; empty when it holds none (nothing, or only a picture).
    virtual QString text() const = 0;
};

// The desktop's clipboard, through Qt.
class QtClipboard : public Clipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
};

}  // namespace quiddex
