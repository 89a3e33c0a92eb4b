#!/bin/sh
# Builds the fuzz target of the league readers with libFuzzer and runs it.
# Not part of the CMake build; run by hand:
#   fuzz/league/run.sh [seconds, default 300]
# New interesting inputs land in a scratch corpus under /tmp; copy a few small
# ones into fuzz/league/corpus/ when they add cover (the gtest replays it).
set -eu
name=league
. "$(dirname "$0")/../gemeinsam.sh"
mkdir -p "$out/work"

qt=$(pkg-config --cflags --libs Qt6Core Qt6Gui)
league="$root/src/league"
shared="$root/src/shared"

# shellcheck disable=SC2086
clang++ $common -o "$out/fuzz_liga" "$here/fuzz_liga.cpp" "$league/wettkampfdatei.cpp" "$league/wettkampf.cpp" \
    "$league/ligakommando.cpp" "$league/mannschaft.cpp" "$shared/device/rmeinstellung.cpp" \
    "$shared/targets/scheibenmasse.cpp" "$shared/targets/schuss.cpp" "$plat/inifile.cpp" "$plat/legacytext.cpp" "$plat/german.cpp" \
    "$plat/delphi.cpp" $qt

cat "$here"/corpus/*/* >/dev/null 2>&1 || true
"$out/fuzz_liga" -max_total_time="$secs" -max_len=20000 -rss_limit_mb=2048 "$out/work" \
    "$here/corpus/rw" "$here/corpus/gs" "$here/corpus/kommando"
