#!/bin/sh
# Builds the fuzz target of the DTAUS reader with libFuzzer and runs it.
# Not part of the CMake build; run by hand:
#   fuzz/dtaus/run.sh [seconds, default 300]
# Seeds: the corpus here and the DTAUS files of the shared test data. New
# interesting inputs land in a scratch corpus under /tmp; copy a few small
# ones into fuzz/dtaus/corpus/ when they add cover (the gtest replays it).
set -eu
name=dtaus
. "$(dirname "$0")/../gemeinsam.sh"
testdata="$root/../shared/testdata/dtaus"
mkdir -p "$out/work"

qt=$(pkg-config --cflags --libs Qt6Core)

# shellcheck disable=SC2086
clang++ $common -o "$out/fuzz_dtaus" "$here/fuzz_dtaus.cpp" "$root/src/shared/dtaus/dtaus.cpp" \
    "$plat/delphi.cpp" "$plat/german.cpp" "$plat/legacytext.cpp" $qt

seeds="$here/corpus"
[ -d "$testdata" ] && seeds="$seeds $testdata"
# shellcheck disable=SC2086
QT_FATAL_WARNINGS=1 "$out/fuzz_dtaus" -max_total_time="$secs" -max_len=8192 -rss_limit_mb=2048 \
    "$out/work" $seeds
