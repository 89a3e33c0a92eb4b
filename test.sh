#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

suite_install_packages
suite_build
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600
