#include "settings/SettingsStore.h"

#include "cardstore/AtomicFile.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The settings file, one for every application of the user:
//
//   ; comment
//   [Application/Section]
//   Key=Value
//
// Names and values are raw UTF-8 bytes with backslash escapes: \\ \n \r \t, \s for a blank,
// \xHH for any other control byte, and a backslash before any punctuation stands for that
// character. Values keep their leading and trailing blanks by writing them as \s, so the
// reader may trim blanks around '=' and at line ends (files edited by hand, CR LF endings).
// Names also escape = [ ] / ; # so that no name can be mistaken for a header, a separator or a
// comment. A byte-order mark at the start is read as nothing and kept. Lines that fit none of
// the forms are not read, and neither are keys before the first header or under a broken one;
// all of them are written back as they were, in their place. A store changes only the line
// holding the value, or adds the key at the end of its section, or the section at the end of
// the file.

namespace quiddex {

namespace fs = std::filesystem;

namespace {

// ---- Text escapes --------------------------------------------------------------------------

constexpr std::string_view kNameDelimiters = "=[]/;#";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string escapeText(std::string_view text, std::string_view delimiters) {
    // Blanks at either end would be trimmed by the reader, so those are written as \s.
    std::size_t firstKept = 0;
    while (firstKept < text.size() && text[firstKept] == ' ') ++firstKept;
    std::size_t lastKept = text.size();
    while (lastKept > firstKept && text[lastKept - 1] == ' ') --lastKept;

    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == ' ' && (i < firstKept || i >= lastKept)) {
            out += "\\s";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += hexDigit(byte >> 4);
            out += hexDigit(byte);
        } else if (delimiters.find(c) != std::string_view::npos) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Lenient: an escape it does not know is kept as written.
std::string unescapeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const char next = raw[i + 1];
        const auto nextByte = static_cast<unsigned char>(next);
        if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 't') {
            out += '\t';
        } else if (next == 's') {
            out += ' ';
        } else if (next == 'x' && i + 3 < raw.size() && hexValue(raw[i + 2]) >= 0 &&
                   hexValue(raw[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(raw[i + 2]) * 16 + hexValue(raw[i + 3]));
            i += 2;
        } else if (nextByte < 0x80 && (std::ispunct(nextByte) || next == ' ')) {
            out += next;
        } else {
            out += '\\';
            out += next;
        }
        ++i;
    }
    return out;
}

// Position of the first c in raw that is not escaped by a backslash, or npos.
std::size_t findUnescaped(std::string_view raw, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            ++i;
        } else if (raw[i] == c) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Names are compared by their ASCII case-folded form; other bytes compare as they are.
std::string foldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// ---- The parsed file -----------------------------------------------------------------------

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "\r\n", "\n", or "" for a last line without its line end.
std::string_view lineEndOf(std::string_view line) {
    if (line.empty() || line.back() != '\n') return {};
    const bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
    return line.substr(line.size() - (crlf ? 2 : 1));
}

// What the reader looks at: the line without its end and without blanks around it.
std::string_view contentOf(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return trimBlanks(line);
}

std::string settingLine(std::string_view key, std::string_view value) {
    return escapeText(key, kNameDelimiters) + '=' + escapeText(value, {});
}

// The setting line with another value. The key as written, the blanks up to the value and the
// line end stay, so a hand-edited line changes no more than it must.
std::string withValue(std::string_view line, std::string_view value) {
    const std::string_view end = lineEndOf(line);
    const std::string_view text = line.substr(0, line.size() - end.size());
    std::size_t valueStart = findUnescaped(text, '=') + 1;
    while (valueStart < text.size() && isBlank(text[valueStart])) ++valueStart;
    std::string out(text.substr(0, valueStart));
    out += escapeText(value, {});
    out += end;
    return out;
}

// The settings file as its lines, and the settings read from them. A store rewrites the one
// line that holds the value or adds lines; every other line is written back as it was read,
// so comments, lines the reader does not understand and keys it cannot place are never lost.
class SettingsDocument {
public:
    static SettingsDocument parse(std::string_view text) {
        SettingsDocument doc;
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            doc.byteOrderMark_ = kByteOrderMark;
            text.remove_prefix(kByteOrderMark.size());
        }
        doc.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
        // Keys after a broken header belong to no section: reading them as part of the section
        // before it would hand them to a section the user never put them in.
        std::optional<std::string> section;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view line =
                text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
            text.remove_prefix(line.size());
            doc.lines_.emplace_back(line);
            const std::size_t index = doc.lines_.size() - 1;

            const std::string_view content = contentOf(line);
            if (content.empty() || content.front() == ';' || content.front() == '#') continue;
            if (content.front() == '[') {
                section = doc.parseHeader(content, index);
            } else if (section) {
                doc.parseSettingLine(*section, content, index);
            }
        }
        for (const std::string& line : doc.lines_) {
            if (!lineEndOf(line).empty()) {
                doc.lineEnd_ = lineEndOf(line);
                break;
            }
        }
        return doc;
    }

    std::string serialize() const {
        std::string out = byteOrderMark_;
        for (const std::string& line : lines_) out += line;
        return out;
    }

    const std::string* find(std::string_view app, std::string_view section,
                            std::string_view key) const {
        auto s = sections_.find(sectionId(app, section));
        if (s == sections_.end()) return nullptr;
        auto found = s->second.settings.find(foldCase(key));
        return found == s->second.settings.end() ? nullptr : &found->second.value;
    }

    // Changes the value where it stands; a new key goes at the end of its section, a new
    // section at the end of the file.
    void set(std::string_view app, std::string_view section, std::string_view key,
             std::string value) {
        auto s = sections_.find(sectionId(app, section));
        if (s == sections_.end()) {
            appendSection(app, section, key, std::move(value));
            return;
        }
        Section& found = s->second;
        auto existing = found.settings.find(foldCase(key));
        if (existing != found.settings.end()) {
            Setting& setting = existing->second;
            if (setting.value != value) {
                lines_[setting.line] = withValue(lines_[setting.line], value);
                setting.value = std::move(value);
            }
            return;
        }
        const std::size_t line = found.lastLine + 1;
        insertLine(line, settingLine(key, value));
        found.settings.emplace(foldCase(key), Setting{line, std::move(value)});
        found.lastLine = line;
    }

private:
    using Lines = std::vector<std::string>;
    struct Setting {
        std::size_t line;
        std::string value;
    };
    struct Section {
        std::size_t lastLine = 0;  // its last header or setting line: a new key goes after it
        std::unordered_map<std::string, Setting> settings;  // folded key -> the one in force
    };

    // Both folded names; the application's length in front keeps ("a/b", "c") apart from
    // ("a", "b/c").
    static std::string sectionId(std::string_view app, std::string_view section) {
        return std::to_string(app.size()) + ':' + foldCase(app) + foldCase(section);
    }

    // "[app/section]"; anything else starting with '[' is a broken header.
    std::optional<std::string> parseHeader(std::string_view line, std::size_t index) {
        const std::size_t close = findUnescaped(line, ']', 1);
        if (close != line.size() - 1) return std::nullopt;
        const std::string_view inside = line.substr(1, close - 1);
        const std::size_t slash = findUnescaped(inside, '/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string app = unescapeText(trimBlanks(inside.substr(0, slash)));
        const std::string section = unescapeText(trimBlanks(inside.substr(slash + 1)));
        appSpellings_.try_emplace(foldCase(app), app);
        std::string id = sectionId(app, section);
        // A section may be split over several headers; new keys go to its last part.
        sections_.try_emplace(id).first->second.lastLine = index;
        return id;
    }

    void parseSettingLine(const std::string& section, std::string_view line, std::size_t index) {
        const std::size_t equals = findUnescaped(line, '=');
        if (equals == std::string_view::npos) return;
        const std::string key = unescapeText(trimBlanks(line.substr(0, equals)));
        Section& s = sections_.at(section);
        // A key written twice reads as its later value, which is the one a store changes.
        std::string value = unescapeText(trimBlanks(line.substr(equals + 1)));
        s.settings.insert_or_assign(foldCase(key), Setting{index, std::move(value)});
        s.lastLine = index;
    }

    void appendSection(std::string_view app, std::string_view section, std::string_view key,
                       std::string value) {
        if (lines_.empty()) {
            appendLine("; Quiddex settings, one section per application and section name.");
            appendLine(
                "; Escapes: \\\\ \\n \\r \\t, \\s for a blank, \\xHH, \\ before punctuation.");
        }
        if (!contentOf(lines_.back()).empty()) appendLine("");
        // A new section of a known application keeps the application's first spelling.
        const std::string& appName = appSpellings_.try_emplace(foldCase(app), app).first->second;
        appendLine('[' + escapeText(appName, kNameDelimiters) + '/' +
                   escapeText(section, kNameDelimiters) + ']');
        const std::size_t line = appendLine(settingLine(key, value));
        Section& added = sections_[sectionId(app, section)];
        added.lastLine = line;
        added.settings.emplace(foldCase(key), Setting{line, std::move(value)});
    }

    std::size_t appendLine(std::string text) {
        insertLine(lines_.size(), std::move(text));
        return lines_.size() - 1;
    }

    // Inserts a line before line `index` (or at the end) and moves the places of later lines.
    void insertLine(std::size_t index, std::string text) {
        // Only the file's last line can lack its line end; a line after it needs one.
        if (index > 0 && lineEndOf(lines_[index - 1]).empty()) lines_[index - 1] += lineEnd_;
        lines_.insert(lines_.begin() + static_cast<Lines::difference_type>(index), text + lineEnd_);
        for (auto& [id, section] : sections_) {
            if (section.lastLine >= index) ++section.lastLine;
            for (auto& [key, setting] : section.settings) {
                if (setting.line >= index) ++setting.line;
            }
        }
    }

    std::string byteOrderMark_;  // written back when the file had one
    Lines lines_;                // as read, each with its line end
    std::string lineEnd_ = "\n";  // the file's own, for the lines a store adds
    std::unordered_map<std::string, Section> sections_;          // sectionId -> section
    std::unordered_map<std::string, std::string> appSpellings_;  // folded -> first spelling
};

// ---- File access ---------------------------------------------------------------------------

// Keeps two stores (in this or another process) from interleaving their read-modify-write of
// the same file, which would lose one of the two settings. Advisory and best effort: where the
// folder cannot be opened or locked, the store goes ahead unlocked.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) {
        int error = 0;
        folder_ = File::tryOpen(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY, error);
        try {
            if (folder_.isOpen()) {
                folder_.lock();
                held_ = true;
            }
        } catch (const FileError&) {
        }
    }

    bool held() const { return held_; }

private:
    File folder_;  // closing it releases the lock
    bool held_ = false;
};

// Which file, at which length and of which times: any write, in place or by renaming another
// file over it, changes one of them, so an unchanged stamp means unchanged contents. The change
// time also moves with whatever sets the other times back (a copy keeping its times, touch).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    friend bool operator==(const FileStamp& a, const FileStamp& b) {
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               sameTime(a.modified, b.modified) && sameTime(a.changed, b.changed);
    }

private:
    static bool sameTime(const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

// The stamp of the file a path names now; nothing when there is none.
std::optional<FileStamp> stampOf(const fs::path& path) {
    const std::optional<struct stat> st = fileStatus(path);
    return st ? std::optional(FileStamp::of(*st)) : std::nullopt;
}

}  // namespace

// ---- The store -----------------------------------------------------------------------------

struct IniSettingsStore::State {
    bool parsed = false;
    std::string readError;  // why the last read failed
    // The file as it was when `document` was parsed; nothing when there was no file.
    std::optional<FileStamp> stamp;
    SettingsDocument document;
};

IniSettingsStore::IniSettingsStore(std::filesystem::path file)
    : file_(std::move(file)), state_(std::make_shared<State>()) {}

std::filesystem::path IniSettingsStore::defaultPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (configHome && *configHome && fs::path(configHome).is_absolute()) {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = ::getpwuid(::getuid());
            home = (user && user->pw_dir) ? user->pw_dir : ".";
        }
        base = fs::path(home) / ".config";
    }
    return base / "quiddex" / "settings.ini";
}

bool IniSettingsStore::reloadIfChanged() {
    // Every read asks whether the file changed; a stat answers that without reading it, so a
    // large settings file is read and parsed only when another writer has changed it.
    try {
        if (state_->parsed && stampOf(file_) == state_->stamp) return true;
        // The stamp of the file opened, taken before reading it: a change made while it is read
        // moves the times past this stamp, and the next read reads the file again.
        struct stat opened {};
        const std::optional<std::string> bytes = readWholeFile(file_, &opened);
        state_->document = SettingsDocument::parse(bytes.value_or(std::string()));
        state_->stamp = bytes ? std::optional(FileStamp::of(opened)) : std::nullopt;
    } catch (const FileError& e) {
        state_->readError = std::strerror(e.error());
        return false;
    }
    state_->parsed = true;
    return true;
}

std::string IniSettingsStore::FetchSetting(std::string_view app, std::string_view section,
                                           std::string_view key) {
    if (!reloadIfChanged()) return {};
    const std::string* value = state_->document.find(app, section, key);
    return value ? *value : std::string();
}

void IniSettingsStore::StoreSetting(std::string_view app, std::string_view section,
                                    std::string_view key, std::string_view value) {
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) makeFolders(folder, 0700);
    FolderLock lock(folder);

    // Start from what is on disk now, so settings written by another store are kept.
    if (!reloadIfChanged()) {
        throw std::runtime_error("Cannot read the settings file \"" + file_.string() +
                                 "\", so it is left as it is: " + state_->readError);
    }
    // The change is made in the parsed document itself, which a large file makes cheaper than
    // a copy; until the file holds it, the document is taken for unread, so a failure leaves
    // the next read to read the file as it still is.
    state_->parsed = false;
    state_->document.set(app, section, key, std::string(value));
    const std::string bytes = state_->document.serialize();
    // Written beside the file and renamed over it: the file holds either the old or the new
    // text whatever happens, readable by the user alone. A linked file stays linked.
    // Only a writer holding the lock may take what writers killed outright left, since a live
    // writer's temporary file looks the same.
    if (lock.held()) AtomicFile::removeLeftovers(file_);
    AtomicFile out(file_, S_IRUSR | S_IWUSR);
    out.write(bytes);
    out.commit();

    // The file as this store left it; without its stamp the next read reads it again.
    try {
        state_->stamp = stampOf(file_);
        state_->parsed = state_->stamp.has_value();
    } catch (const FileError&) {
        state_->parsed = false;
    }
}

}  // namespace quiddex
