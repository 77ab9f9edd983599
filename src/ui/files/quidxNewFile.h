#pragma once
// File > New: asks for a name and opens, or creates empty, that card file in the program's
// folder.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace quiddex {

class App;
class quidxmain;

class quidxNewFile : public QWidget {
    Q_OBJECT
public:
    quidxNewFile(App& app, quidxmain& main, QWidget* parent = nullptr);

    // Creates or opens the named file; a refused name leaves the window open.
    void cmdOkay_Click();

    QLineEdit* txtNewFileName = nullptr;
    QPushButton* cmdOkay = nullptr;

private:
    App& app_;
    quidxmain& main_;
};

}  // namespace quiddex
