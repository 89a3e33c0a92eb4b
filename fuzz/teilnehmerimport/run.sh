#!/bin/sh
# Builds the fuzz target of the DOS participant files' readers with
# libFuzzer and runs it. Not part of the CMake build; run by hand:
#   fuzz/teilnehmerimport/run.sh [seconds, default 300]
# New interesting inputs land in a scratch corpus under /tmp; copy a few small
# ones into fuzz/teilnehmerimport/corpus/ when they add cover (the gtest
# replays it).
set -eu
name=teilnehmerimport
. "$(dirname "$0")/../gemeinsam.sh"
mkdir -p "$out/work"

qt=$(pkg-config --cflags --libs Qt6Core Qt6Sql)

# shellcheck disable=SC2086
clang++ $common -o "$out/fuzz_teilnehmerimport" "$here/fuzz_teilnehmerimport.cpp" \
    "$root/src/registration/teilnehmerimport/teilnehmerimport.cpp" \
    "$plat/german.cpp" "$plat/delphi.cpp" "$plat/legacytext.cpp" "$plat/sql.cpp" "$plat/dialogs.cpp" $qt

QT_FATAL_WARNINGS=1 "$out/fuzz_teilnehmerimport" -max_total_time="$secs" -max_len=2048 -rss_limit_mb=2048 \
    "$out/work" "$here/corpus"
