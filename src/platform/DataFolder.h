#pragma once
// The user's data folder of the program: $XDG_DATA_HOME/Quiddex, or ~/.local/share/Quiddex when
// the variable is not set to an absolute path. Not made here.

#include <filesystem>

namespace quiddex {

std::filesystem::path userDataFolder();

}  // namespace quiddex
