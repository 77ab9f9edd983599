#pragma once
// The print commands' windows tests share: each print run to its end, File menu entries chosen
// as a user chooses them, and no print left running when a test ends.

#include "FileWindowsFixture.h"

#include "ui/export/PrintCommands.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quiddex::testing {

class PrintFixture : public FileWindowsFixture {
protected:
    void TearDown() override {
        if (app && app->hasMainWindow()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !commands().printsUnderWay(); }));
        }
        FileWindowsFixture::TearDown();
    }

    PrintCommands& commands() { return main().printCommands(); }
    QTimer* PrintDisplay() { return commands().findChild<QTimer*>(QStringLiteral("PrintDisplay")); }

    // Runs a print command and waits until its print is over; a print refused at once has
    // ended before the wait.
    void printWith(const std::function<void()>& command) {
        QSignalSpy ended(&commands(), &PrintCommands::printEnded);
        command();
        ASSERT_TRUE(!ended.isEmpty() || ended.wait(20000));
    }
    // Opens the File menu, which settles which entries are enabled, and chooses an entry.
    void choose(const char* entry) {
        emit main().menu(QStringLiteral("mnuFile"))->aboutToShow();
        action(entry)->trigger();
    }
};

}  // namespace quiddex::testing
