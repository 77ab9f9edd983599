/*
 * Opens the help windows, at most one of each: the QPointer members become null once a window is
 * deleted. It also toggles the splash-screen setting. The contents window's topicChosen signal is
 * routed to showTopic, which reuses one topic viewer.
 */
#include "ui/help/HelpCommands.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "ui/common/SingleWindow.h"
#include "ui/help/HelpMain.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/HelpViewer.h"
#include "ui/help/SplashSetting.h"
#include "ui/help/quidxAbout.h"
#include "ui/help/quidxTextViewer.h"

namespace quiddex {

HelpCommands::HelpCommands(App& app, QWidget* owner) : QObject(owner), app_(app), owner_(owner) {}

void HelpCommands::showContents() {
    // Worked out before the call, so that topicChosen is connected only for a window that was not
    // already showing and a visible one is not connected twice.
    const bool fresh = !contents_ || !contents_->isVisible();
    HelpMain* contents = bringForwardOrOpen(contents_, app_, owner_);
    if (fresh) connect(contents, &HelpMain::topicChosen, this, &HelpCommands::showTopic);
}

void HelpCommands::showTopic(int index) {
    // One topic window: a second topic replaces the first.
    if (!viewer_) viewer_ = new HelpViewer(app_, owner_);
    // at() throws std::out_of_range for any index outside 0 to 8.
    viewer_->showTopic(kHelpTopics.at(static_cast<std::size_t>(index)));
}

void HelpCommands::showTechNotes() { bringForwardOrOpen(notes_, app_, owner_); }

void HelpCommands::showAbout() { bringForwardOrOpen(about_, app_, owner_); }

void HelpCommands::mnuSplashScreen_Click() {
    app_.storeSetting(keys::NoSplash, toggledNoSplash(app_.state().SettingValue));
}

}  // namespace quiddex
