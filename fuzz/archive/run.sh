#!/bin/sh
# Builds the fuzz targets of the backup archive with libFuzzer and runs them.
# Not part of the CMake build; run by hand:
#   fuzz/archive/run.sh [seconds per target, default 300]
# New interesting inputs land in a scratch corpus under /tmp; copy a few small
# ones into fuzz/archive/corpus/ when they add cover (the gtest replays it).
# Qt warnings (a broken file name reaching the file system) count as crashes.
set -eu
name=archive
. "$(dirname "$0")/../gemeinsam.sh"
mkdir -p "$out/work-blocks" "$out/work-archives"

qt=$(pkg-config --cflags --libs Qt6Core Qt6Gui)
arch="$root/src/maintenance/archive"

clang++ $common -o "$out/fuzz_blocks" "$here/fuzz_blocks.cpp" "$arch/blockcodec.cpp" -lz
# shellcheck disable=SC2086
clang++ $common -o "$out/fuzz_archive" "$here/fuzz_archive.cpp" "$arch/backup.cpp" "$arch/blockcodec.cpp" \
    "$arch/dostime.cpp" "$plat/paths.cpp" "$plat/dialogs.cpp" "$plat/legacytext.cpp" $qt -lz

"$out/fuzz_blocks" -max_total_time="$secs" -max_len=40000 -rss_limit_mb=2048 \
    "$out/work-blocks" "$here/corpus/blocks"
QT_FATAL_WARNINGS=1 QT_QPA_PLATFORM=offscreen "$out/fuzz_archive" -max_total_time="$secs" -max_len=70000 -rss_limit_mb=2048 \
    "$out/work-archives" "$here/corpus/archives"
