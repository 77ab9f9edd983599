#!/usr/bin/env bash
# Builds Quiddex and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-asan (the "asan" preset) and runs the whole test suite there: any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --preset asan "${launcher[@]}"
cmake --build --preset asan --parallel "$(nproc)"
ctest --preset asan "$@"
