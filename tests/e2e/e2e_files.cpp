// Makes what the end-to-end scenarios need that a shell cannot write by hand:
//   e2e_files crd OUT       a small Cardfile file (a card with a picture among them)
//   e2e_files lock PASSWORD the lock switched on with PASSWORD, stored as the program stores it
// The settings file is the one the program reads ($XDG_CONFIG_HOME/quiddex/settings.ini).

#include "fixtures/CardfileWriter.h"
#include "lock/PasswordLock.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

int writeCrd(const std::string& out) {
    using quiddex::testing::CardfileCard;
    const std::string bytes = quiddex::testing::cardfileBytes({
        CardfileCard("Ann Archer", "12 Elm Row\r\nCall 555-0101"),
        CardfileCard("Bob Builder", "Yard 4", std::string(16, '\x55')),
        CardfileCard("Cy Cooper", ""),
    });
    std::ofstream file(out, std::ios::binary);
    file << bytes;
    return file.flush() ? 0 : 1;
}

int lockWith(const std::string& password) {
    using namespace quiddex;
    IniSettingsStore store(IniSettingsStore::defaultPath());
    const auto put = [&store](Setting setting, std::string_view value) {
        store.StoreSetting(kSettingsApplication, kSettingsSection, setting.key, value);
    };
    put(keys::PasswordState, lock::LockOnCode);
    put(keys::Password, lock::hashPassword(password));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    try {
        if (command == "crd") return writeCrd(argv[2]);
        if (command == "lock") return lockWith(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "e2e_files: " << e.what() << '\n';
        return 1;
    }
    std::cerr << "usage: e2e_files crd OUT | lock PASSWORD\n";
    return 2;
}
