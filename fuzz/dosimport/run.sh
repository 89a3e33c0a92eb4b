#!/bin/sh
# Builds the fuzz target of the DOS member files' readers with libFuzzer and
# runs it. Not part of the CMake build; run by hand:
#   fuzz/dosimport/run.sh [seconds, default 300]
# New interesting inputs land in a scratch corpus under /tmp; copy a few small
# ones into fuzz/dosimport/corpus/ when they add cover (the gtest replays it).
set -eu
name=dosimport
. "$(dirname "$0")/../gemeinsam.sh"
mkdir -p "$out/work"

qt=$(pkg-config --cflags --libs Qt6Core Qt6Sql)
mem="$root/src/members"

# shellcheck disable=SC2086
clang++ $common -o "$out/fuzz_dosimport" "$here/fuzz_dosimport.cpp" "$mem/dosimport.cpp" "$mem/mgregeln.cpp" \
    "$plat/delphi.cpp" "$plat/german.cpp" "$plat/legacytext.cpp" "$plat/sql.cpp" "$plat/dialogs.cpp" $qt

QT_FATAL_WARNINGS=1 "$out/fuzz_dosimport" -max_total_time="$secs" -max_len=4096 -rss_limit_mb=2048 \
    "$out/work" "$here/corpus"
