#include "ui/files/StartFile.h"

#include "cardstore/CardFile.h"
#include "cardstore/LegacyCardFile.h"
#include "ui/common/TextBridge.h"
#include "ui/files/FileCommands.h"
#include "ui/main/quidxmain.h"

#include <QFileInfo>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quiddex {

namespace {

// Whether the file reads as a card file now, as the start-up asks of the default file.
bool readsAsCardFile(const std::filesystem::path& file) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return false;
        openCardFile(file);
        [[maybe_unused]] RecordReader readable(file);
        // A file of some other kind (a picture named .quidx) holds no cards, whatever its length.
        [[maybe_unused]] CardFileCheck cards = checkCardFile(file);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

QString startFileArgument(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) return {};
    return QFileInfo(arguments.at(1)).absoluteFilePath();
}

void openStartFile(quidxmain& main, const QString& path) {
    const std::filesystem::path file = toPath(path);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Opening creates a missing file; a name typed wrong on the command line must not.
        main.ErrorMessage(quidxmain::ErrorReport::NoFileSpecifiedBox,
                          std::runtime_error(path.toStdString() + " does not exist"));
        main.showNoFile();
        return;
    }
    main.fileCommands().openFile(path);
    // The open has said why the file could not be listed; the program goes on with none open.
    if (!readsAsCardFile(file)) main.showNoFile();
}

}  // namespace quiddex
