#include "cardstore/CardFile.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFileBackups.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"
#include "platform/FileLock.h"
#include "platform/Fnv1a.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <mutex>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

namespace quiddex {
namespace {

// Records read or copied per block: large enough for sequential speed, small enough that
// memory stays flat and the program can answer events between blocks.
constexpr std::size_t kBlockRecords = 512;

File openForReading(const fs::path& file) { return File::open(file, O_RDONLY); }

std::uint64_t lengthOf(const struct stat& st, const fs::path& file) {
    if (S_ISDIR(st.st_mode)) throw CardFileError(file.string() + " is a folder, not a card file", file, EISDIR);
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t fileLength(const fs::path& file) {
    auto st = fileStatus(file);
    if (!st) throwFileError("Cannot open", file, ENOENT);
    return lengthOf(*st, file);
}

int countFromLength(std::uint64_t length, RecordLayout layout, const fs::path& file) {
    std::int64_t count = roundedRecordCount(length, shapeOf(layout).size);
    if (count > kMaxCards)
        throw CardFileError(file.string() + " holds more than " + std::to_string(kMaxCards) +
                            " cards, the most a card file can hold", file);
    return static_cast<int>(count);
}

int countOf(const File& file) {
    return countFromLength(lengthOf(file.status(), file.path()), layoutOf(file), file.path());
}

// The card file locked for a change, with its layout and count as the lock found them.
struct LockedCardFile {
    FileLock lock;
    fs::path path;
    RecordLayout layout;
    std::size_t recordSize;
    int count;
    explicit LockedCardFile(const fs::path& file)
        : lock(file),
          path(file),
          layout(layoutOf(lock.file())),
          recordSize(shapeOf(layout).size),
          count(countFromLength(lengthOf(lock.file().status(), file), layout, file)) {}
    File& file() { return lock.file(); }
    std::uint64_t offsetOf(int n) const { return static_cast<std::uint64_t>(n - 1) * recordSize; }
    // A record of another layout than the file's: the file was converted since the caller
    // looked at it.
    void requireLayout(RecordLayout of) const {
        if (of != layout) throw CardFileChangedError(path.string() + " was changed by another program", path);
    }
    // Before a rewrite makes its own temporary file: only rewrites leave temporary files, so
    // only they clear what writers killed outright left, while the lock keeps live ones away.
    // The ".bak" is written only by a conversion, under this same lock: the temporary files of
    // a copy killed on its way there go too.
    void clearLeftovers() const {
        AtomicFile::removeLeftovers(path);
        AtomicFile::removeLeftovers(legacyBackupPath(path));
    }
};

// Under the lock: record n must still be the card the caller read.
void requireCardAsRead(LockedCardFile& locked, int n, const std::optional<StoredCard>& asRead) {
    if (asRead && !holdsCardAsRead(locked.file(), n, *asRead))
        throw CardFileChangedError(locked.path.string() + " was changed by another program", locked.path);
}

void checkRecordNumber(const fs::path& file, int n, int count) {
    if (n < 1 || n > count)
        throw CardFileError("Card " + std::to_string(n) + " does not exist in " + file.string() +
                            ", which holds " + std::to_string(count) + " cards");
}

// Writes bytes in place and makes them durable. The bytes it overwrites (one record at most)
// are kept, so a failure puts the file back exactly as it was.
void writeInPlace(File& file, std::uint64_t offset, std::string_view bytes) {
    auto length = static_cast<std::uint64_t>(file.status().st_size);
    std::string overwritten;
    if (length > offset) {
        overwritten.resize(std::min<std::uint64_t>(length - offset, bytes.size()));
        overwritten.resize(file.readAt(overwritten.data(), overwritten.size(), offset));
    }
    try {
        file.writeAt(bytes.data(), bytes.size(), offset);
        file.syncData();
    } catch (...) {
        // Undo, as far as the disk lets us: the original length and the original bytes.
        try {
            file.truncate(length);
            file.writeAt(overwritten.data(), overwritten.size(), offset);
        } catch (const FileError&) {
        }
        throw;
    }
}

// Sort keys of the bytes of a classic code page: the Unicode code of each byte's upper case.
struct TitleKeys {
    std::array<char32_t, 256> key{};
    explicit TitleKeys(const CodePage& page) {
        for (int b = 0; b < 256; ++b) key[b] = page.toUnicode(page.toUpper(static_cast<unsigned char>(b)));
    }
};

int compareClassicTitles(const TitleKeys& keys, std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char32_t ka = keys.key[static_cast<unsigned char>(a[i])];
        char32_t kb = keys.key[static_cast<unsigned char>(b[i])];
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The collator of the user's collation locale as it is now: made again when the locale has
// changed since (a process that sets LC_COLLATE or LC_ALL after its start), so that a pass
// always sorts as the locale it runs under says. A pass keeps the one it started with.
std::shared_ptr<const unicode::TitleCollator> unicodeTitleOrder() {
    static std::mutex guard;
    static std::string madeFor;
    static std::shared_ptr<const unicode::TitleCollator> collator;
    const std::string locale = unicode::userCollationLocale();
    std::lock_guard<std::mutex> hold(guard);
    if (!collator || locale != madeFor) {
        collator = std::make_shared<const unicode::TitleCollator>(locale);
        madeFor = locale;
    }
    return collator;
}

// One title order for a whole pass: the code page's table or the collator, looked up once.
class TitleOrder {
public:
    explicit TitleOrder(RecordLayout layout)
        : keys_(layout == RecordLayout::Classic ? &tableOf<TitleKeys>(classicCodePage()) : nullptr),
          collator_(layout == RecordLayout::Unicode ? unicodeTitleOrder() : nullptr) {}
    int operator()(std::string_view a, std::string_view b) const {
        if (keys_) return compareClassicTitles(*keys_, a, b);
        return collator_->compareWellFormed(wide::toUtf8(wide::trimBlanks(a)), wide::toUtf8(wide::trimBlanks(b)));
    }

private:
    const TitleKeys* keys_;
    std::shared_ptr<const unicode::TitleCollator> collator_;
};

// Fills `count` bytes standing for the file's bytes from `fileOffset` on, which the file does
// not hold, with what such a part reads as: blanks. In a Unicode record's fields those are blank
// units, and the second byte of a unit cut in two makes it a lone surrogate, read as U+FFFD.
void fillMissing(char* at, std::uint64_t fileOffset, std::size_t count, RecordLayout layout) {
    if (layout == RecordLayout::Classic) {
        std::memset(at, ' ', count);
        return;
    }
    constexpr std::size_t kFields = kUnicodeTitleWidth + kUnicodeContentsWidth;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t inRecord = (fileOffset + i) % kUnicodeRecordSize;
        if (inRecord >= kFields) at[i] = ' ';
        else if (inRecord % 2 == 0) at[i] = ' ';
        else at[i] = i == 0 ? '\xD8' : '\0';
    }
}

}  // namespace

std::int64_t roundedRecordCount(std::uint64_t length, std::size_t recordSize) {
    std::uint64_t whole = length / recordSize;
    std::uint64_t rest = length % recordSize;
    if (2 * rest > recordSize || (2 * rest == recordSize && whole % 2 == 1)) ++whole;
    return static_cast<std::int64_t>(whole);
}

RecordLayout layoutOf(const File& file) {
    // The Unicode tag ends record 1; where a classic file of four cards or more holds "ver103".
    char tag[kTagWidth];
    constexpr std::uint64_t kTagAt = kUnicodeRecordSize - kTagWidth;
    if (static_cast<std::uint64_t>(file.status().st_size) < kUnicodeRecordSize) return RecordLayout::Classic;
    std::size_t got = file.readAt(tag, kTagWidth, kTagAt);
    return std::string_view(tag, got) == kUnicodeTag ? RecordLayout::Unicode : RecordLayout::Classic;
}

RecordLayout layoutOf(const fs::path& file) {
    fileLength(file);  // a folder or a missing file fails here, with its own message
    return layoutOf(openForReading(file));
}

int CountCards(const fs::path& file) {
    File opened = openForReading(file);
    return countFromLength(lengthOf(opened.status(), file), layoutOf(opened), file);
}

void openCardFile(const fs::path& file) {
    if (file.empty()) throw CardFileError("No card file is named");
    if (auto st = fileStatus(file)) {
        lengthOf(*st, file);
        return;
    }
    File::open(file, O_WRONLY | O_CREAT);
}

namespace {

// Record n of an open file of `layout`, a part only partly present completed with blanks.
StoredCard readOpenRecord(const File& file, RecordLayout layout, int n) {
    const RecordShape& shape = shapeOf(layout);
    std::string bytes(shape.size, ' ');
    const std::uint64_t at = static_cast<std::uint64_t>(n - 1) * shape.size;
    const std::size_t got = file.readAt(bytes.data(), shape.size, at);
    fillMissing(bytes.data() + got, at + got, shape.size - got, layout);
    return StoredCard(RecordView(bytes.data(), layout));
}

}  // namespace

StoredCard readRecord(const fs::path& file, int n) {
    File opened = openForReading(file);
    const RecordLayout layout = layoutOf(opened);
    checkRecordNumber(file, n, countFromLength(lengthOf(opened.status(), file), layout, file));
    return readOpenRecord(opened, layout, n);
}

bool holdsCardAsRead(const File& file, int n, RecordView asRead) {
    if (layoutOf(file) != asRead.layout()) return false;
    const int count = countOf(file);
    if (n < 1 || n > count) return false;
    // The title and the text are what the user sees of a card; the tag is not compared, since a
    // rewrite by another writer tags every record it keeps.
    StoredCard now = readOpenRecord(file, asRead.layout(), n);
    return now.title() == asRead.title() && now.contents() == asRead.contents();
}

void writeRecord(const fs::path& file, int n, RecordView record, const std::optional<StoredCard>& asRead) {
    LockedCardFile locked(file);
    requireCardAsRead(locked, n, asRead);
    checkRecordNumber(file, n, locked.count);
    locked.requireLayout(record.layout());
    writeInPlace(locked.file(), locked.offsetOf(n), record.bytes());
}

struct RecordReader::Impl {
    File fd;
    fs::path file;
    RecordLayout layout;
    std::size_t recordSize;
    // Left uninitialised: every byte handed out is read from the file or blank-filled first.
    // A file of fewer cards gets a block of just its size.
    std::unique_ptr<char[]> block;
    int done = 0;
    Impl(File opened, const fs::path& f, RecordLayout l, int count)
        : fd(std::move(opened)),
          file(f),
          layout(l),
          recordSize(shapeOf(l).size),
          block(new char[std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count)) * recordSize]) {}
};

RecordReader::RecordReader(const fs::path& file) {
    File opened = openForReading(file);
    layout_ = layoutOf(opened);
    count_ = countFromLength(lengthOf(opened.status(), file), layout_, file);
    impl_ = std::make_unique<Impl>(std::move(opened), file, layout_, count_);
}

RecordReader::RecordReader(const fs::path& file, int first) : RecordReader(file) {
    impl_->done = std::clamp(first - 1, 0, count_);
}

RecordReader::~RecordReader() = default;

RecordBlock RecordReader::next() {
    Impl& d = *impl_;
    std::size_t want = std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count_ - d.done));
    if (want == 0) return {};
    std::size_t bytes = want * d.recordSize;
    std::size_t got = d.fd.readAt(d.block.get(), bytes, static_cast<std::uint64_t>(d.done) * d.recordSize);
    if (got < bytes) {
        // The last record is only partly present: the rest reads as blanks.
        const std::uint64_t at = static_cast<std::uint64_t>(d.done) * d.recordSize;
        fillMissing(d.block.get() + got, at + got, bytes - got, d.layout);
    }
    d.done += static_cast<int>(want);
    return {d.block.get(), want, d.layout};
}

void TitleList::append(RecordView record) {
    // Only a title with something past the longest so far can be longer; one comparison with
    // blanks settles that for nearly every title.
    static const std::string kBlanks(kTitleWidth, ' ');
    static const std::string kBlankUnits = [] {
        std::string units;
        for (std::size_t i = 0; i < kUnicodeTitleChars; ++i) units += wide::kBlank;
        return units;
    }();
    const std::string_view title = record.title();
    const std::size_t known = longest_.size();
    const std::string& blanks = layout_ == RecordLayout::Unicode ? kBlankUnits : kBlanks;
    if (known < width_ && std::memcmp(title.data() + known, blanks.data(), width_ - known) != 0)
        longest_ = bareField(title, layout_);
    bytes_.append(title);
}

TitleList listTitles(const fs::path& file) {
    RecordReader reader(file);
    TitleList titles(reader.layout());
    titles.reserve(static_cast<std::size_t>(reader.count()));
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (RecordView r : block) titles.append(r);
    return titles;
}

int compareTitles(std::string_view a, std::string_view b) {
    return compareClassicTitles(tableOf<TitleKeys>(classicCodePage()), a, b);
}

int compareTitles(RecordLayout layout, std::string_view a, std::string_view b) { return TitleOrder(layout)(a, b); }

namespace {

// A record as a rewrite keeps it: its bytes with its layout's tag.
void writeTagged(AtomicFile& out, RecordView r) {
    out.write(r.untagged());
    out.write(r.shape().tag);
}

// Records an insert moves on, copied as they are; but a classic record carrying the Unicode
// tag (which no version of the program writes) is tagged: moved to record 4, where a Unicode
// file's record 1 ends, it would make the whole file read as a Unicode one.
void writeCopied(AtomicFile& out, RecordBlock block) {
    const bool classic = block.layout() == RecordLayout::Classic;
    if (!classic || std::none_of(block.begin(), block.end(), [](RecordView r) { return r.tag() == kUnicodeTag; })) {
        out.write(block.bytes());
        return;
    }
    for (RecordView r : block) {
        if (r.tag() == kUnicodeTag) writeTagged(out, r);
        else out.write(r.bytes());
    }
}

constexpr std::size_t kRestoreChunk = 1 << 20;

// Puts a rewritten card file in place, keeping the version it replaces as the newest backup.
// The backup is a second name for the file as it is, made under the lock just before the new
// file takes the name, so nothing writes the old version in place afterwards.
// With `keepReplacedAs`, the caller keeps the replaced version too, for an undo.
void commitRewrite(AtomicFile& out, const fs::path& file, const fs::path& keepReplacedAs = {}) {
    if (!keepReplacedAs.empty()) keepFileAs(file, keepReplacedAs);
    const std::optional<fs::path> kept = keepBackup(file);
    try {
        out.commit();
    } catch (...) {
        if (kept) dropBackup(*kept);
        if (!keepReplacedAs.empty()) {
            try {
                removeFile(keepReplacedAs);
            } catch (const std::exception&) {
                // The caller's own name; it removes what it reserved.
            }
        }
        throw;
    }
}

ContentsDigest digestOfOpen(const File& file) {
    // A chunk at a time.
    ContentsDigest digest;
    Fnv1a hash;
    std::string chunk(kRestoreChunk, '\0');
    for (std::size_t n; (n = file.readAt(chunk.data(), chunk.size(), digest.size)) > 0;) {
        hash.add(std::string_view(chunk.data(), n));
        digest.size += n;
    }
    digest.hash = hash.value();
    return digest;
}

// Under the card file's lock: its bytes become those of `from`, in one rewrite.
void rewriteAsCopyOf(LockedCardFile& locked, const fs::path& from, const fs::path& keepReplacedAs) {
    File in = File::open(from, O_RDONLY);
    locked.clearLeftovers();
    AtomicFile out(locked.path);
    std::string chunk(kRestoreChunk, '\0');
    for (std::size_t n; (n = in.read(chunk.data(), chunk.size())) > 0;) out.write(chunk.data(), n);
    commitRewrite(out, locked.path, keepReplacedAs);
}

void requireCurrentLayouts(const fs::path& from) {
    if (checkCardFile(from).isLegacy())
        throw CardFileError(from.string() + " holds cards of the older layout; open it to convert it first", from);
}

}  // namespace

int insertRecord(const fs::path& file, RecordView record, const Progress& progress) {
    LockedCardFile locked(file);
    int n = locked.count;
    if (n >= kMaxCards)
        throw CardFileFullError(file.string() + " already holds " + std::to_string(kMaxCards) +
                                " cards, the most a card file can hold. The card was not added.", file);
    if (n == 0) {
        writeInPlace(locked.file(), 0, record.bytes());
        return 1;
    }
    locked.requireLayout(record.layout());

    const TitleOrder order(locked.layout);
    StoredCard last = readOpenRecord(locked.file(), locked.layout, n);
    if (order(record.title(), last.title()) > 0) {
        // The greatest title goes at the end: one record written, nothing rewritten. A last
        // record only partly present is completed with the blanks it reads as.
        std::uint64_t end = static_cast<std::uint64_t>(n) * locked.recordSize;
        std::uint64_t length = static_cast<std::uint64_t>(locked.file().status().st_size);
        std::uint64_t from = std::min(length, end);
        std::string bytes(end - from, ' ');
        fillMissing(bytes.data(), from, bytes.size(), locked.layout);
        bytes += record.bytes();
        writeInPlace(locked.file(), from, bytes);
        return n + 1;
    }

    RecordReader reader(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    int i = 0;
    int placed = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        if (placed) {
            writeCopied(out, block);
            i += static_cast<int>(block.size());
        } else {
            for (RecordView r : block) {
                ++i;
                if (placed) {
                    writeCopied(out, RecordBlock(r.bytes().data(), 1, r.layout()));
                } else if (order(record.title(), r.title()) < 0) {
                    placed = i;
                    out.write(record.bytes());
                    out.write(r.bytes());
                } else {
                    writeTagged(out, r);
                }
            }
        }
        if (progress) progress(i, n);
    }
    if (!placed) {
        placed = n + 1;
        out.write(record.bytes());
    }
    commitRewrite(out, file);
    return placed;
}

namespace {

// Numbers 0..count-1 of the new records in title order, ties in the order given. Only their
// titles are held.
std::vector<int> titleOrderOf(NewRecords& records) {
    const RecordLayout layout = records.layout();
    std::vector<std::string> titles(static_cast<std::size_t>(records.count()));
    records.titles([&](int i, std::string_view field) {
        std::string& title = titles[static_cast<std::size_t>(i)];
        if (layout == RecordLayout::Classic) title.assign(field);
        else title = wide::toUtf8(wide::trimBlanks(field));
    });
    std::vector<int> order(titles.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (layout == RecordLayout::Classic) {
        const TitleKeys& keys = tableOf<TitleKeys>(classicCodePage());
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compareClassicTitles(keys, titles[static_cast<std::size_t>(a)], titles[static_cast<std::size_t>(b)]) < 0;
        });
    } else {
        const std::shared_ptr<const unicode::TitleCollator> collator = unicodeTitleOrder();
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return collator->compareWellFormed(titles[static_cast<std::size_t>(a)], titles[static_cast<std::size_t>(b)]) < 0;
        });
    }
    return order;
}

// Records of one layout back to back in a file.
class RecordsInFile : public NewRecords {
public:
    RecordsInFile(const fs::path& file, RecordLayout layout, int count)
        : in_(File::open(file, O_RDONLY)), layout_(layout), count_(count), size_(shapeOf(layout).size) {}
    RecordLayout layout() const override { return layout_; }
    int count() const override { return count_; }
    void titles(const std::function<void(int, std::string_view)>& take) override {
        std::string block;
        for (int first = 0; first < count_; first += static_cast<int>(kBlockRecords)) {
            const int n = std::min(static_cast<int>(kBlockRecords), count_ - first);
            read(first, n, block);
            for (int i = 0; i < n; ++i) take(first + i, RecordView(block.data() + static_cast<std::size_t>(i) * size_, layout_).title());
        }
    }
    void read(int first, int n, std::string& out) override {
        out.resize(static_cast<std::size_t>(n) * size_);
        if (in_.readAt(out.data(), out.size(), static_cast<std::uint64_t>(first) * size_) < out.size())
            throw CardFileError("The new cards could not be read back: their file is short");
    }

private:
    File in_;
    RecordLayout layout_;
    int count_;
    std::size_t size_;
};

// The records of a card file one at a time, with a look at the next before taking it.
class RecordCursor {
public:
    explicit RecordCursor(RecordReader* reader) : reader_(reader) { fill(); }
    bool atEnd() const { return i_ >= block_.size(); }
    RecordView peek() const { return block_[i_]; }
    void pop() {
        if (++i_ >= block_.size()) fill();
    }

private:
    void fill() {
        block_ = reader_ ? reader_->next() : RecordBlock();
        i_ = 0;
    }
    RecordReader* reader_;
    RecordBlock block_;
    std::size_t i_ = 0;
};

}  // namespace

InsertedRecords insertRecords(const fs::path& file, const fs::path& records, RecordLayout layout, int count,
                              const StoppableProgress& progress) {
    RecordsInFile inFile(records, layout, count);
    return insertRecords(file, inFile, progress);
}

InsertedRecords insertRecords(const fs::path& file, NewRecords& records, const StoppableProgress& progress,
                              const fs::path& keepReplacedAs) {
    const RecordLayout layout = records.layout();
    const int count = records.count();
    const RecordShape& shape = shapeOf(layout);
    const std::vector<int> order = titleOrderOf(records);

    // A missing file is made whole by the rename that ends the pass; nothing needs locking.
    std::optional<LockedCardFile> locked;
    if (fileStatus(file)) {
        if (isLegacyFile(file))
            throw CardFileError(file.string() + " is in the layout of version 1.02; it must be converted before cards are added", file);
        locked.emplace(file);
        if (locked->count > 0) locked->requireLayout(layout);
        locked->clearLeftovers();
    }
    const int existing = locked ? locked->count : 0;
    std::optional<RecordReader> reader;
    if (existing > 0) reader.emplace(file);
    RecordCursor old(reader ? &*reader : nullptr);

    AtomicFile out(file, locked ? std::nullopt : std::optional<unsigned>(0644));
    const TitleOrder titleOrder(layout);
    InsertedRecords done;
    int written = 0;
    int passed = 0;
    auto report = [&] {
        if (progress && ++passed % static_cast<int>(kBlockRecords) == 0 && !progress(passed, existing + count))
            throw InsertCancelled();
    };
    // The file's cards whose title equals the last one written: a new card is a duplicate only
    // of one of them, since every card of an equal title comes before it.
    // They are kept by their title and text bytes, so that a run of thousands of cards of one
    // title (or none) costs a lookup per new card, not a comparison with each.
    std::unordered_set<std::string> equalRun;
    std::string runTitle;
    auto fieldsOf = [](RecordView r) { return std::string(r.title()) + std::string(r.contents()); };
    auto writeOld = [&] {
        const RecordView r = old.peek();
        if (equalRun.empty() || titleOrder(runTitle, r.title()) != 0) {
            equalRun.clear();
            runTitle.assign(r.title());
        }
        equalRun.insert(fieldsOf(r));
        writeTagged(out, r);
        ++written;
        old.pop();
        report();
    };
    // New records read a run at a time: as many (up to a block) as follow each other in the
    // file and in title order alike. Cards that come in title order already (an export read
    // back) are read in one sequential pass, cards in any order one by one.
    std::string block;
    int blockFirst = 0;
    int blockCount = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (i < blockFirst || i >= blockFirst + blockCount) {
            blockFirst = i;
            blockCount = 1;
            while (blockCount < static_cast<int>(kBlockRecords) && k + blockCount < order.size() &&
                   order[k + blockCount] == i + blockCount)
                ++blockCount;
            records.read(i, blockCount, block);
        }
        const RecordView r(block.data() + static_cast<std::size_t>(i - blockFirst) * shape.size, layout);
        while (!old.atEnd() && titleOrder(old.peek().title(), r.title()) <= 0) writeOld();
        const bool duplicate = !equalRun.empty() && equalRun.count(fieldsOf(r)) > 0;
        if (duplicate) {
            ++done.duplicates;
        } else {
            out.write(r.bytes());
            ++written;
            ++done.inserted;
        }
        report();
    }
    while (!old.atEnd()) writeOld();
    if (written > kMaxCards)
        throw CardFileFullError(file.string() + " would hold " + std::to_string(written) + " cards, more than the " +
                                std::to_string(kMaxCards) + " a card file can hold. No card was added.", file);
    if (progress && !progress(existing + count, existing + count)) throw InsertCancelled();
    commitRewrite(out, file, locked ? keepReplacedAs : fs::path());
    return done;
}

void removeRecord(const fs::path& file, int n, const Progress& progress, const std::optional<StoredCard>& asRead) {
    LockedCardFile locked(file);
    requireCardAsRead(locked, n, asRead);
    RecordReader reader(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    int j = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (RecordView r : block) {
            if (++j == n) continue;
            writeTagged(out, r);
        }
        if (progress) progress(j, reader.count());
    }
    commitRewrite(out, file);
}

void restoreCardFile(const fs::path& file, const fs::path& from) {
    requireCurrentLayouts(from);
    LockedCardFile locked(file);
    rewriteAsCopyOf(locked, from, {});
}

ContentsDigest digestOf(const fs::path& file) { return digestOfOpen(File::open(file, O_RDONLY)); }

void swapCardFileVersion(const fs::path& file, const fs::path& from, const ContentsDigest& expected,
                         const fs::path& keepReplacedAs) {
    requireCurrentLayouts(from);
    LockedCardFile locked(file);
    if (digestOfOpen(locked.file()) != expected)
        throw CardFileChangedError(file.string() + " was changed by another program", file);
    rewriteAsCopyOf(locked, from, keepReplacedAs);
}

namespace {

[[noreturn]] void throwNameTaken(const fs::path& newFile) {
    throw CardFileError(newFile.string() + " already exists; a version is restored only to a new file", newFile,
                        EEXIST);
}

}  // namespace

void restoreCardFileAs(const fs::path& from, const fs::path& newFile) {
    // Checked first so that nothing is copied for a name already taken; the move below is what
    // makes sure, against a file made meanwhile.
    if (fileStatus(newFile)) throwNameTaken(newFile);
    if (checkCardFile(from).isLegacy())
        throw CardFileError(from.string() + " holds cards of the older layout; open it to convert it first", from);
    // Whole or not at all: the copy takes the name only once it is complete.
    const fs::path temporary = newFile.parent_path() / (temporaryNamePrefix(newFile) + "restore");
    copyFileAtomically(from, temporary);
    try {
        moveFileNoReplace(temporary, newFile);
    } catch (const FileError& e) {
        try {
            removeFile(temporary);
        } catch (const FileError&) {
            // Gone already, or left for the next look at the folder.
        }
        if (e.error() == EEXIST) throwNameTaken(newFile);
        throw;
    }
}

bool isLegacyFile(const fs::path& file) {
    std::uint64_t length = fileLength(file);
    if (length == 0) return false;
    File opened = openForReading(file);
    if (layoutOf(opened) == RecordLayout::Unicode) return false;
    if (length < kRecordSize) return true;
    char tag[kTagWidth];
    std::size_t got = opened.readAt(tag, kTagWidth, kTitleWidth + kContentsWidth);
    return std::string_view(tag, got) != kVersionTag;
}

fs::path legacyBackupPath(const fs::path& file) {
    // The extension of the file name is replaced; a name without one, or one that already ends
    // in ".bak", gets ".bak" added, so the copy always lies beside the file and never is the
    // file itself.
    fs::path backup = file;
    if (file.filename().has_extension() && file.extension() != ".bak")
        return backup.replace_extension(".bak");
    return fs::path(file.string() + ".bak");
}

fs::path convertLegacyFile(const fs::path& file,
                           const std::function<void(const fs::path& backup)>& afterBackup) {
    fs::path backup = legacyBackupPath(file);
    LockedCardFile locked(file);
    // Another writer may have converted it while this one waited for the lock. A file that
    // merely lacks the tag but holds no older-layout cards (a picture or a text in the card
    // file's place) is refused: converting it would turn it into cards of garbage.
    if (!checkCardFile(file).isLegacy()) return backup;
    copyFileAtomically(file, backup);
    if (afterBackup) afterBackup(backup);

    LegacyRecordReader in(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    for (auto block = in.next(); !block.empty(); block = in.next()) out.write(block.bytes());
    out.commit();
    return backup;
}

namespace {

// Record numbers of a checked classic or older-layout file in Unicode title order, ties in
// file order. Only the titles are held, so memory stays small.
std::vector<int> unicodeTitleOrderOf(const fs::path& file, const CardFileCheck& check, const CodePage& page) {
    std::vector<std::string> titles;
    titles.reserve(static_cast<std::size_t>(check.count));
    AnyLayoutReader reader(file, check);
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (RecordView r : block) titles.push_back(page.toUtf8(trimTrailingBlanks(r.title())));
    std::vector<int> order(titles.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i) + 1;
    const std::shared_ptr<const unicode::TitleCollator> collator = unicodeTitleOrder();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return collator->compareWellFormed(titles[static_cast<std::size_t>(a - 1)], titles[static_cast<std::size_t>(b - 1)]) < 0;
    });
    return order;
}

// Records of a checked classic or older-layout file read by number, as classic records (an
// older-layout record converted as convertLegacyFile converts it), consecutive ones at once.
class ClassicRecordsByNumber {
public:
    // A file of fewer cards than a block gets buffers of just its size.
    ClassicRecordsByNumber(const File& in, const CardFileCheck& check)
        : in_(in),
          legacy_(check.isLegacy()),
          size_(legacy_ ? kLegacyRecordSize : kRecordSize),
          blockRecords_(std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(check.count))),
          raw_(blockRecords_ * size_),
          converted_(legacy_ ? blockRecords_ : 0) {}
    std::size_t blockRecords() const { return blockRecords_; }

    // Records first .. first + count - 1 (count at most blockRecords()).
    RecordBlock read(int first, std::size_t count) {
        const std::size_t want = count * size_;
        const std::size_t got = in_.readAt(raw_.data(), want, static_cast<std::uint64_t>(first - 1) * size_);
        std::memset(raw_.data() + got, ' ', want - got);  // a part not present reads as blanks
        if (!legacy_) return {raw_.data(), count, RecordLayout::Classic};
        const auto* old = reinterpret_cast<const LegacyCardRecord*>(raw_.data());
        std::transform(old, old + count, converted_.begin(), convertedRecord);
        return {reinterpret_cast<const char*>(converted_.data()), count, RecordLayout::Classic};
    }

private:
    const File& in_;
    bool legacy_;
    std::size_t size_;
    std::size_t blockRecords_;
    std::vector<char> raw_;
    std::vector<CardRecord> converted_;
};

// Classic records converted to the Unicode layout where they are written from, a block at a
// time: no copy of a record between its conversion and the write.
class UnicodeRecordBlocks {
public:
    // count: the records to come; fewer than a block get a block of just that size.
    UnicodeRecordBlocks(AtomicFile& out, int count)
        : out_(out),
          blockRecords_(std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count))),
          block_(new UnicodeCardRecord[blockRecords_]) {}

    void add(RecordView classic) {
        ::new (&block_[used_]) UnicodeCardRecord(asUnicodeCard(classic));  // made in place
        if (++used_ == blockRecords_) flush();
    }
    void flush() {
        out_.write(block_.get(), used_ * sizeof(UnicodeCardRecord));
        used_ = 0;
    }

private:
    AtomicFile& out_;
    std::size_t blockRecords_;
    std::unique_ptr<UnicodeCardRecord[]> block_;
    std::size_t used_ = 0;
};

}  // namespace

int findCard(const fs::path& file, RecordView card) {
    RecordReader reader(file);
    if (reader.layout() != card.layout()) return 0;
    int n = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (RecordView r : block) {
            ++n;
            if (r.title() == card.title() && r.contents() == card.contents()) return n;
        }
    }
    return 0;
}

fs::path convertToUnicode(const fs::path& file, const std::function<void(const fs::path& backup)>& afterBackup,
                          const Progress& progress) {
    LockedCardFile locked(file);
    if (locked.layout == RecordLayout::Unicode) return {};
    const CardFileCheck check = checkCardFile(file);
    if (check.count == 0) return {};  // an empty file takes cards of either layout
    const CodePage& page = classicCodePage();
    const std::vector<int> order = unicodeTitleOrderOf(file, check, page);

    fs::path backup = legacyBackupPath(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    UnicodeRecordBlocks converted(out, check.count);
    const bool inFileOrder = std::is_sorted(order.begin(), order.end());
    if (inFileOrder) {
        // Nearly every file already lies in the new order: one pass, a block at a time.
        AnyLayoutReader reader(file, check);
        int done = 0;
        for (auto block = reader.next(); !block.empty(); block = reader.next()) {
            for (RecordView r : block) converted.add(r);
            done += static_cast<int>(block.size());
            if (progress) progress(done, check.count);
        }
    } else {
        ClassicRecordsByNumber records(locked.file(), check);
        int done = 0;
        for (std::size_t i = 0; i < order.size();) {
            // Cards that follow each other in both orders are read at once.
            std::size_t run = 1;
            while (i + run < order.size() && run < records.blockRecords() &&
                   order[i + run] == order[i] + static_cast<int>(run))
                ++run;
            for (RecordView r : records.read(order[i], run)) {
                converted.add(r);
                if (progress && ++done % 512 == 0) progress(done, check.count);
            }
            i += run;
        }
        if (progress) progress(check.count, check.count);
    }
    converted.flush();
    // The file as it was is kept only now, under the lock and just before the new one takes its
    // name: a second name for it costs no copy, and nothing writes it in place meanwhile.
    keepFileAs(file, backup);
    try {
        commitRewrite(out, file);
    } catch (...) {
        // The file is as it was; a second name for it would change with its next edit.
        try {
            removeFile(backup);
        } catch (const FileError&) {
        }
        throw;
    }
    if (afterBackup) afterBackup(backup);
    return backup;
}

std::string StripFileExt(std::string_view Textstring) {
    std::size_t dot = Textstring.rfind('.');
    return dot == std::string_view::npos ? std::string{} : std::string(Textstring.substr(0, dot));
}

}  // namespace quiddex
