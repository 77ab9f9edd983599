#pragma once
// The per-user settings store: (application, section, key) -> text. Names are compared
// without regard to letter case at all three levels. A key never written reads as "".

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quiddex {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or "" when the application, section or key is absent. Never fails.
    virtual std::string FetchSetting(std::string_view app, std::string_view section,
                                     std::string_view key) = 0;
    // Creates or replaces a value. Throws std::runtime_error when it cannot be kept.
    virtual void StoreSetting(std::string_view app, std::string_view section, std::string_view key,
                              std::string_view value) = 0;
};

// Keeps every setting in one INI file, rewritten atomically on every store and read again
// whenever another writer has changed it (seen by its inode, size and times). Values are
// UTF-8 text and may hold any character.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(std::filesystem::path file);

    // $XDG_CONFIG_HOME/quiddex/settings.ini, with $XDG_CONFIG_HOME defaulting to ~/.config.
    static std::filesystem::path defaultPath();

    std::string FetchSetting(std::string_view app, std::string_view section,
                             std::string_view key) override;
    void StoreSetting(std::string_view app, std::string_view section, std::string_view key,
                      std::string_view value) override;

    const std::filesystem::path& file() const { return file_; }

private:
    // Reads the file and parses it again when it is not the file last parsed, or has another
    // size or time since (told by stat, without reading it). Returns false when the file exists
    // but cannot be read (then nothing is changed).
    bool reloadIfChanged();

    std::filesystem::path file_;
    // Implementation details (parsed contents, the stamp of the file they came from) live in
    // the .cpp.
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace quiddex
