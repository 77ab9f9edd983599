#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh TARGET [SECONDS]     fuzz for SECONDS (600 unless given)
#   scripts/fuzz.sh --merge TARGET       fold what the runs found into the kept corpus, minimised
#
# TARGET is one of: cardfile unicode_cardfile crd_import settings_values settings_file phone_number csv vcard.
# The fuzz build lives in build-fuzz/ (clang); the runs' growing corpus in
# build-fuzz/corpus/TARGET, seeded from tests/fuzz/corpus/TARGET, which the regular test run
# replays. A crash leaves its input in build-fuzz/crashes/TARGET.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD

merge=false
if [ "${1:-}" = "--merge" ]; then
  merge=true
  shift
fi
target=${1:?"usage: scripts/fuzz.sh [--merge] TARGET [SECONDS]"}
seconds=${2:-600}
case "$target" in
  cardfile | unicode_cardfile | crd_import | settings_values | settings_file | phone_number | csv | vcard) ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac

# clang and its libFuzzer runtime: the regular build does not need them.
needed=()
command -v clang++ >/dev/null || needed+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || needed+=(libclang-rt-14-dev)
if [ "${#needed[@]}" -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIDDEX_FUZZ=ON "${launcher[@]}"
fi
cmake --build build-fuzz --target "${target}_fuzz"

kept=$root/tests/fuzz/corpus/$target
work=$root/build-fuzz/corpus/$target
crashes=$root/build-fuzz/crashes/$target
mkdir -p "$work" "$crashes"
fuzzer=$root/build-fuzz/${target}_fuzz

# The card-file target's plain inputs may pass the first 512-record block; its repeating ones
# reach the most cards a file may hold from a few bytes. Its large files take far longer than
# its small ones, so the fuzzer gives the quick inputs more of its turns.
options=()
case "$target" in
  cardfile) options+=(-max_len=350000 -entropic_scale_per_exec_time=1) ;;
  # Room for a few Unicode records as plain bytes; its record inputs reach 15 from a few bytes.
  unicode_cardfile) options+=(-max_len=16384) ;;
  *) options+=(-max_len=4096) ;;
esac

if $merge; then
  minimised=$(mktemp -d)
  "$fuzzer" -merge=1 "${options[@]}" "$minimised" "$kept" "$work"
  rm -f "$kept"/*
  cp "$minimised"/* "$kept"/
  rm -rf "$minimised"
  echo "kept corpus: $(ls "$kept" | wc -l) inputs, $(du -sh "$kept" | cut -f1)"
  exit 0
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$work" "$kept"
