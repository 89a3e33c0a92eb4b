#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

suite_install_packages
# Everything, and a warning is an error.
suite_build -DSUITE_BUILD_TESTS=ON -DSUITE_WERROR=ON
# The CUPS test printers (tests that print for real fail with the reason
# when they cannot be set up).
bash scripts/cups-testdrucker.sh || echo "Die CUPS-Testdrucker sind nicht bereit; Drucktests werden fehlschlagen." >&2
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600
