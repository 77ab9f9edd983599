#pragma once
// Every window of the program, each opened as a user opens it (its menu item), or made as the
// program makes it where reaching it takes a device or another program's file; for the tests
// that look at all of them alike.

#include "FileWindowsFixture.h"

#include "app/quidxPWenter.h"
#include "ui/common/SingleWindow.h"
#include "ui/dialer/Dialing.h"
#include "ui/dialer/ManualComPortSet.h"
#include "ui/dialer/TestingModem.h"
#include "ui/help/HelpViewer.h"
#include "ui/help/quidxIntro.h"
#include "ui/import/Import.h"
#include "ui/import/quidxImportFileSave.h"
#include "ui/looks/MainLooks.h"
#include "ui/looks/quidxFormColor.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>

#include <chrono>
#include <functional>
#include <vector>

namespace quiddex::testing {

class EveryWindowFixture : public FileWindowsFixture {
protected:
    void TearDown() override {
        closeOpenedWindows();
        FileWindowsFixture::TearDown();
    }

    // The windows OPEN brought up besides those already shown.
    QList<QWidget*> windowsOpenedBy(const std::function<void()>& open) {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        open();
        QList<QWidget*> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w->windowType() != Qt::ToolTip) opened << w;
        for (QWidget* w : opened) opened_ << w;
        return opened;
    }

    void closeOpenedWindows() {
        for (const QPointer<QWidget>& w : opened_)
            if (w) w->close();
        opened_.clear();
        runDeletes();
    }

    // How each window of the program is reached: its menu item, or made as the program makes it
    // where reaching it takes a device or a file of another program.
    struct WindowCase {
        const char* what;
        std::function<void()> open;
    };
    std::vector<WindowCase> everyWindow() {
        auto item = [this](const char* name) { return [this, name] { action(name)->trigger(); }; };
        auto made = [](QWidget* window) { showInFront(window); };
        return {
            {"New", item("mnuNewFile")},
            {"Open", item("mnuOpenFile")},
            {"Save As", item("mnuSaveAs")},
            {"Delete", item("mnuDeleteFile")},
            {"Default File", item("mnuViewDefaultFile")},
            {"Set Default File", item("mnuDefaultFile")},
            {"Import *.crd", item("mnuImport")},
            {"Import Contacts", item("mnuImportVCard")},
            {"Export Contacts", item("mnuExportCsv")},
            {"Backups", item("mnuBackups")},
            {"Print Preview",
             [this] {
                 emit main().menu(QStringLiteral("mnuFile"))->aboutToShow();
                 action("mnuPrintPreview")->trigger();
             }},
            {"Technical Notes", item("mnuTechNotes")},
            {"Com Port", item("mnuComPort")},
            {"Phone Dialer", item("mnuPhoneDialer")},
            {"Set Password", item("mnuPassword")},
            {"Set Colors with the palette",
             [this] {
                 action("mnuFormColor")->trigger();
                 main().looks().colorWindow()->cmdPalette->click();
             }},
            {"Search", item("mnuSearch")},
            {"Clipboard viewer", [this] { main().showClipboard(); }},
            {"Help Contents", item("mnuHelpContents")},
            {"About", item("mnuAbout")},
            {"Help topic", [&, made] { made(new HelpViewer(*app, &main())); }},
            {"Splash", [&, made] { made(new quidxIntro(std::chrono::milliseconds(60000), &main())); }},
            {"Password prompt", [&, made] { made(new quidxPWenter(*app, &main())); }},
            {"Import manager and its Save As",
             [&, made] {
                 auto* import = new Import(*app, &main());
                 made(import);
                 made(new quidxImportFileSave(*app, *import));
             }},
            {"Manual port", [&, made] { made(new ManualComPortSet(*app, &main())); }},
            {"Testing modem", [&, made] { made(new TestingModem(*app, ModemTiming{}, &main())); }},
            {"Dialing", [&, made] { made(new Dialing(*app, ModemTiming{}, &main())); }},
        };
    }

private:
    QList<QPointer<QWidget>> opened_;
};

}  // namespace quiddex::testing
