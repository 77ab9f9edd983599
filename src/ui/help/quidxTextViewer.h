#pragma once
// View > Technical Notes: shows the notes file that comes with the program, read afresh every
// time the window becomes the active window. Its one text box always fills the window.

#include <QWidget>

class QPlainTextEdit;

namespace quiddex {

class App;

class quidxTextViewer : public QWidget {
    Q_OBJECT
public:
    // The notes file's name, and the window's first inner size in twips.
    static inline const QString kNotesFileName = QStringLiteral("quidxtechnotes.txt");
    static constexpr int kDesignWidth = 10200;
    static constexpr int kDesignHeight = 6300;

    explicit quidxTextViewer(App& app, QWidget* parent = nullptr);

    // Hides the main window's hover tip.
    void load();
    // Reads the notes into the box from the top; a file that cannot be read is reported and
    // the window closes.
    void loadNotes();
    // The notes file: in the program folder (the setting "AppDir") when it is there, else
    // among the files installed with the program. Empty when neither holds it.
    QString notesPath() const;

    QPlainTextEdit* Text1 = nullptr;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
    // While the failure message is up, the window's activations read nothing.
    bool reportingFailure_ = false;
};

}  // namespace quiddex
