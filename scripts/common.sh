# Shared steps of run.sh and test.sh.

BUILD_DIR="${BUILD_DIR:-$PWD/build}"
SUITE_DIR="${SUITE_DIR:-$PWD/suite}"

# Debian packages the suite needs to build, run and test.
SUITE_PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6svg6 qt6-translations-l10n qt6-webengine-dev
  zlib1g-dev libsqlite3-dev sqlite3 mdbtools-dev libcurl4-openssl-dev libsodium-dev libgif-dev
  libxml2-dev libxml2-utils openssl libfontconfig-dev
  qtkeychain-qt6-dev python3-aiosmtpd gnome-keyring dbus libsecret-tools
  libgtest-dev libgmock-dev
  zbar-tools poppler-utils fonts-dejavu-core fonts-liberation
  cups cups-client
  clang libclang-rt-14-dev
)

suite_install_packages() {
  local missing=()
  for p in "${SUITE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# suite_build [cmake options]: configures and builds what the options ask
# for (run.sh: only the programs; test.sh: everything, warnings as errors).
suite_build() {
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}

# The suite folder is a portable install: the programs with setup.ini and
# daten/ beside them. Existing settings and databases are kept.
suite_prepare_folder() {
  mkdir -p "$SUITE_DIR/daten"
  cmake --install "$BUILD_DIR" --prefix "$SUITE_DIR" >/dev/null
  [ -f "$SUITE_DIR/setup.ini" ] || : > "$SUITE_DIR/setup.ini"
  suite_prepare_data
}

# The databases of the suite folder (the programs installed there make
# them): the competition database, the member database beside it, and the
# member database as Kestrion's member source when setup.ini names none yet
# (a member source already set, also "none", stays).
suite_prepare_data() {
  if [ -x "$SUITE_DIR/kestrion" ] && [ ! -f "$SUITE_DIR/daten/sport.mdb" ] \
     && QT_QPA_PLATFORM=offscreen "$SUITE_DIR/kestrion" --help 2>/dev/null | grep -q -- --create-database; then
    "$SUITE_DIR/kestrion" --create-database "$SUITE_DIR/daten/sport.mdb"
  fi
  if [ -x "$SUITE_DIR/mitglieder" ] && [ ! -f "$SUITE_DIR/daten/Mitgliederverwaltung.mdb" ]; then
    "$SUITE_DIR/mitglieder" --create-database "$SUITE_DIR/daten/Mitgliederverwaltung.mdb"
  fi
  if [ -x "$SUITE_DIR/kestrion" ] && [ -f "$SUITE_DIR/daten/Mitgliederverwaltung.mdb" ]; then
    ORVO_HOME="$SUITE_DIR" "$SUITE_DIR/kestrion" --default-member-database "$SUITE_DIR/daten/Mitgliederverwaltung.mdb"
  fi
}
