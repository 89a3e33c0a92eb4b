#!/usr/bin/env bash
# Installs what is missing, builds, prepares the suite folder and starts a
# program of the suite: ./run.sh [kestrion|falkett|mitglieder|sorvik|lundrik|novaport]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

program="${1:-kestrion}"
suite_install_packages
# Only the programs: a first start does not wait for the test programs.
suite_build -DSUITE_BUILD_TESTS=OFF
suite_prepare_folder
shift || true
if [ ! -x "$SUITE_DIR/$program" ]; then
  echo "Das Programm \"$program\" ist in dieser Version noch nicht enthalten." >&2
  exit 1
fi
# The web engine of "Internet-Import" cannot use its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$SUITE_DIR/$program" "$@"
