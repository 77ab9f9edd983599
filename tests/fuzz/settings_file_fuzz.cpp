// Feeds arbitrary bytes to the settings store as its file, then stores one value in it: the
// reader must take any file without crashing, the value stored must read back exactly, from
// the same store and from a new one, and a setting of another name must keep its value.
//
// The input is the file's text, then, each after a NUL byte, the application, section, key and
// value to store and the application, section and key of the other setting; what is missing
// is taken from the program's own names.

#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "ScratchFolder.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using namespace quiddex;

void check(bool condition) {
    if (!condition) std::abort();
}

struct Input {
    std::string file;
    std::array<std::string, 7> parts{std::string(kSettingsApplication), std::string(kSettingsSection),
                                     "FormColor", " 1, 2, 3", std::string(kSettingsApplication),
                                     std::string(kSettingsSection), "ComPort"};
};

Input split(std::string_view bytes) {
    Input input;
    std::size_t end = bytes.find('\0');
    input.file = bytes.substr(0, end);
    for (std::string& part : input.parts) {
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
        end = bytes.find('\0');
        part = bytes.substr(0, end);
    }
    return input;
}

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Input input = split(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto& [app, section, key, value, otherApp, otherSection, otherKey] = input.parts;
    const std::filesystem::path file = fuzz::ScratchFolder::path() / "settings.ini";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << input.file;
        if (!out.flush()) std::abort();
    }

    IniSettingsStore store(file);
    store.FetchSetting(app, section, key);
    const std::string otherBefore = store.FetchSetting(otherApp, otherSection, otherKey);
    store.StoreSetting(app, section, key, value);
    check(store.FetchSetting(app, section, key) == value);

    IniSettingsStore reread(file);
    check(reread.FetchSetting(app, section, key) == value);
    const bool sameSetting = folded(app) == folded(otherApp) && folded(section) == folded(otherSection) &&
                             folded(key) == folded(otherKey);
    if (!sameSetting) check(reread.FetchSetting(otherApp, otherSection, otherKey) == otherBefore);

    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
