#pragma once
// A started program whose folder is a temporary folder, with the file commands the main
// window's menus call. The process's current directory is put back afterwards.

#include "AppFixture.h"

#include "ui/common/FileBrowser.h"
#include "ui/files/FileCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace quiddex::testing {

inline QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

class FileWindowsFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        previousDir_ = QDir::currentPath();
        programDir = dir / "program";
        fs::create_directories(programDir);
        ASSERT_TRUE(QDir::setCurrent(qpath(programDir)));
    }

    void TearDown() override {
        files = nullptr;
        QDir::setCurrent(previousDir_);
        AppFixture::TearDown();
    }

    // Starts the program with no file open.
    void launch() {
        ASSERT_TRUE(start());
        files = &main().fileCommands();
    }

    // Starts the program with a card file of these cards open (as the default file).
    fs::path launchWith(const std::vector<Card>& cards, const std::string& name = "cards.quidx") {
        fs::path file = defaultFile(cards, name);
        launch();
        return file;
    }

    // Windows closed by the program are deleted once events run.
    static void runDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Closed: gone from the screen, or already destroyed.
    template <typename Window>
    static bool isClosed(const QPointer<Window>& window) {
        return !window || !window->isVisible();
    }

    fs::path programDir;
    FileCommands* files = nullptr;

private:
    QString previousDir_;
};

}  // namespace quiddex::testing
