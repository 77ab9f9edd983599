#pragma once
// The Help menu, View > Technical Notes and Options > No Splash Screen: the windows they open
// (at most one of each) and the splash-screen switch.

#include <QObject>
#include <QPointer>

class QWidget;

namespace quiddex {

class App;
class HelpMain;
class HelpViewer;
class quidxTextViewer;
class quidxAbout;

class HelpCommands : public QObject {
    Q_OBJECT
public:
    // The windows are made as windows of owner.
    HelpCommands(App& app, QWidget* owner);

    // Help > Contents.
    void showContents();
    // Fills the one topic window with topic index of kHelpTopics and shows it.
    void showTopic(int index);
    // View > Technical Notes.
    void showTechNotes();
    // Help > About Quiddex.
    void showAbout();
    // Options > No Splash Screen: stores the opposite of the value the Options menu read into
    // SettingValue when it opened (the item is reached only through that menu).
    void mnuSplashScreen_Click();

private:
    App& app_;
    QWidget* owner_;
    QPointer<HelpMain> contents_;
    QPointer<HelpViewer> viewer_;
    QPointer<quidxTextViewer> notes_;
    QPointer<quidxAbout> about_;
};

}  // namespace quiddex
