#include "cli/Cli.h"
#include "platform/FileAccess.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Ctrl-C or a kill in the middle of a rewrite leaves the card file whole; this also takes
    // the half-written temporary file away.
    quiddex::TempFileRegistry::removeOnTerminationSignals();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return quiddex::runCli(args, std::cin, std::cout, std::cerr);
}
