#!/usr/bin/env bash
# Sets up the CUPS test printers that tests print to, and starts the CUPS
# scheduler when none runs. Safe to call often and from tests running side
# by side; a call that finds everything in place returns at once.
#
# Printers: "OrvoTest" (the system default when none is set) and "OrvoTest2".
# Each keeps its jobs below /var/spool/orvo-testdruck/<printer>/ as
# <job id>.pdf, with <job id>.info (title=, user=, copies=, options=) written
# before the PDF appears. Exits with a German message and status 1 when the
# printers cannot be set up.
set -euo pipefail
export LANG=C LC_ALL=C

here="$(cd "$(dirname "$0")" && pwd)"
spool=/var/spool/orvo-testdruck
queues=(OrvoTest OrvoTest2)
backend=/usr/lib/cups/backend/orvotest

fail() {
  echo "Testdrucker: $*" >&2
  exit 1
}

for tool in cupsd lpadmin lpstat cupsenable cupsaccept; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] \
    || fail "$tool fehlt: CUPS ist nicht installiert (Pakete cups und cups-client; ./test.sh installiert sie)."
done
PATH="$PATH:/usr/sbin"

scheduler_runs() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
# One question to the scheduler answers everything the tests rely on.
all_ready() {
  cmp -s "$here/cups/orvotest" "$backend" || return 1
  [ -d "$spool" ] || return 1
  local state
  state="$(lpstat -r -p -a 2>/dev/null)" || return 1
  grep -q 'scheduler is running' <<<"$state" || return 1
  for q in "${queues[@]}"; do
    grep -q "^printer $q .*enabled" <<<"$state" || return 1
    grep -q "^$q accepting requests" <<<"$state" || return 1
  done
}

all_ready && exit 0

[ "$(id -u)" -eq 0 ] || fail "Einrichten braucht root (Backend, Spool-Ordner, Start von cupsd)."

exec 9>/run/lock/orvo-testdrucker.lock 2>/dev/null || exec 9>/tmp/orvo-testdrucker.lock
flock -w 120 9 || fail "Eine andere Einrichtung der Testdrucker hängt."
all_ready && exit 0

# The backend runs as the CUPS user "lp"; the spool folders are open to it.
if ! cmp -s "$here/cups/orvotest" "$backend"; then
  install -o root -g root -m 0755 "$here/cups/orvotest" "$backend" || fail "Backend $backend kann nicht installiert werden."
fi
mkdir -p "$spool"
chmod 1777 "$spool"
find "$spool" -type f -mmin +1440 -delete 2>/dev/null || true

if ! scheduler_runs; then
  mkdir -p /run/cups
  cupsd || fail "cupsd startet nicht."
  for _ in $(seq 1 150); do
    scheduler_runs && break
    sleep 0.1
  done
  scheduler_runs || fail "Der CUPS-Dienst antwortet nicht (lpstat -r)."
fi

for q in "${queues[@]}"; do
  mkdir -p "$spool/$q"
  chmod 1777 "$spool/$q"
  if ! lpstat -p "$q" >/dev/null 2>&1; then
    lpadmin -p "$q" -v "orvotest:$spool/$q" -P "$here/cups/orvotest.ppd" \
      -D "Testdrucker $q" -o printer-error-policy=abort-job -o printer-is-shared=false 2>/dev/null \
      || fail "Die Warteschlange $q kann nicht angelegt werden."
  fi
  cupsenable "$q" || fail "Die Warteschlange $q kann nicht freigegeben werden."
  cupsaccept "$q" || fail "Die Warteschlange $q nimmt keine Aufträge an."
done
if lpstat -d 2>&1 | grep -q 'no system default'; then
  lpadmin -d "${queues[0]}" || fail "${queues[0]} kann nicht Standarddrucker werden."
fi

all_ready || fail "Die Testdrucker sind nach dem Einrichten nicht bereit."
