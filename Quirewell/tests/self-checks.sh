#!/usr/bin/env bash
# Runs the app's own self-checks headless over a scripted sample library, on a
# throw-away settings suite and settings folder:
#   self-checks.sh BIN_DIR SNAPSHOT_COPY_DIR
# the menu check, the tutorial check's refusals, the window snapshots over the
# library, and, over a store the app cannot read, the tutorial check's two
# launches and the snapshots of the tour and the access screen. The pictures
# are copied to SNAPSHOT_COPY_DIR for people to look at.
set -euo pipefail
bin=$1
copy=$2
work=$(mktemp -d /tmp/quirewell-self-checks.XXXXXX)
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QUIREWELL_DEFAULTS=quirewell-self-checks
export QUIREWELL_DEFAULTS_FRESH=1
"$bin/quirewell-dev" sample library --out "$work/library" --small >/dev/null
export QUIREWELL_DATA_DIR=$work/library

fail() { echo "self-checks: $*" >&2; exit 1; }

# The menu check passes and ends with its verdict.
timeout 60 "$bin/quirewell" --check-menus "$work/menus.txt" || fail "menu check exited $?: $(cat "$work/menus.txt" 2>/dev/null)"
[ "$(tail -n 1 "$work/menus.txt")" = ok ] || fail "menu report: $(cat "$work/menus.txt")"

# A report that cannot be written is a failure with a line on stderr.
if timeout 60 "$bin/quirewell" --check-menus "$work/no/such/folder/menus.txt" 2>"$work/stderr.txt"; then
  fail "an unwritable report exited 0"
fi
grep -q "cannot write the report" "$work/stderr.txt" || fail "no stderr line for an unwritable report"

# The tutorial check refuses without a data folder, before it touches anything.
status=0
env -u QUIREWELL_DATA_DIR timeout 60 "$bin/quirewell" --check-tutorial first "$work/tutorial.txt" || status=$?
[ "$status" = 1 ] || fail "tutorial refusal exited $status"
grep -q "^FAIL run with QUIREWELL_DEFAULTS=quirewell-… and QUIREWELL_DATA_DIR" "$work/tutorial.txt" \
  || fail "tutorial refusal: $(cat "$work/tutorial.txt")"

# A phase is taken exactly as written.
status=0
timeout 60 "$bin/quirewell" --check-tutorial First "$work/tutorial.txt" || status=$?
[ "$status" = 1 ] || fail "tutorial phase First exited $status"
[ "$(cat "$work/tutorial.txt")" = "$(printf 'FAIL phase First: first or again\nFAILED')" ] \
  || fail "tutorial phase First: $(cat "$work/tutorial.txt")"

# The snapshots: the pictures of the library scenes and the report's lines.
# Its own export goes into the snapshot folder and nowhere else.
mkdir -p "$work/tmp"
TMPDIR=$work/tmp timeout 240 "$bin/quirewell" --snapshot-windows "$work/snapshots" || fail "snapshots exited $?"
report=$work/snapshots/report.txt
[ -f "$report" ] || fail "no snapshot report"
for scene in 02-thread 03-thread-photos 04-group 12-search 13-find 07-export 07-export-window 07-export-book \
  08-exported 09-verified 10-batch 11-settings; do
  for appearance in light dark; do
    grep -q "^$scene-$appearance: [0-9]*×[0-9]* (content)$" "$report" \
      || fail "snapshot report has no picture $scene-$appearance: $(cat "$report")"
  done
done
for line in "^search: ." "^find: " "^export: [1-9][0-9]* pages, [1-9][0-9]* messages$" "^verify: ." "^windows: "; do
  grep -q "$line" "$report" || fail "snapshot report has no line $line: $(cat "$report")"
done
! grep -q "^FAIL\|^verify: none$" "$report" || fail "snapshot report: $(cat "$report")"
[ "$(find "$work/snapshots" -name '*.pdf' | wc -l)" = 1 ] || fail "the harness's export is not in the snapshot folder"
[ -z "$(ls -A "$work/tmp")" ] || fail "the snapshots left files behind: $(ls -A "$work/tmp")"

# A store the app cannot read needs a user without root's reach: as root, the
# rest runs as nobody on copies that user can read, with a home of its own.
locked=$work/locked
mkdir -p "$locked/bin" "$locked/home/runtime"
chmod 700 "$locked/home/runtime"
cp "$bin/quirewell" "$locked/bin/"
cp -r "$work/library" "$locked/library"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  chown -R 65534:65534 "$locked"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 000 "$locked/library/Messages/chat.db"
locked_app() {
  env HOME="$locked/home" XDG_CONFIG_HOME="$locked/home/.config" XDG_RUNTIME_DIR="$locked/home/runtime" \
    QUIREWELL_DATA_DIR="$locked/library" "$@"
}
run_locked() {  # SUITE FRESH ARGS...
  local suite=$1 fresh=$2
  shift 2
  locked_app QUIREWELL_DEFAULTS="$suite" QUIREWELL_DEFAULTS_FRESH="$fresh" \
    timeout 240 "${as_user[@]}" "$locked/bin/quirewell" "$@"
}
"${as_user[@]}" test ! -r "$locked/library/Messages/chat.db" || fail "the locked store is readable"

# The tutorial check: a first launch on a fresh suite, then a relaunch on it.
fresh=1
for phase in first again; do
  status=0
  run_locked quirewell-self-checks-tour $fresh --check-tutorial $phase "$locked/$phase.txt" || status=$?
  fresh=0
  [ "$status" = 0 ] || fail "tutorial check $phase exited $status: $(cat "$locked/$phase.txt" 2>/dev/null)"
  [ "$(tail -n 1 "$locked/$phase.txt")" = ok ] || fail "tutorial check $phase: $(cat "$locked/$phase.txt")"
done
grep -q "^ok the Full Disk Access screen, as a normal launch$" "$locked/again.txt" \
  || fail "tutorial check again: $(cat "$locked/again.txt")"

# The snapshots over the locked store, on a fresh suite: the tour, which opens
# by itself, at each of its steps, then the access screen.
run_locked quirewell-self-checks-locked 1 --snapshot-windows "$locked/snapshots" \
  || fail "locked snapshots exited $?"
locked_report=$locked/snapshots/report.txt
[ -f "$locked_report" ] || fail "no locked snapshot report"
for scene in tour-1-sample tour-2-export tour-2-sheet tour-3-book tour-3-record tour-4-access 01-full-disk-access; do
  for appearance in light dark; do
    grep -q "^$scene-$appearance: [0-9]*×[0-9]* (content)$" "$locked_report" \
      || fail "locked snapshot report has no picture $scene-$appearance: $(cat "$locked_report")"
  done
done
for line in "^tour: .* [1-9][0-9]* messages$" "^tour: Book [1-9][0-9]* pages$" "^tour: Record [1-9][0-9]* pages$"; do
  grep -q "$line" "$locked_report" || fail "locked snapshot report has no line $line: $(cat "$locked_report")"
done
! grep -q "^FAIL" "$locked_report" || fail "locked snapshot report: $(cat "$locked_report")"

mkdir -p "$copy"
cp "$work"/snapshots/*.png "$work"/snapshots/report.txt "$copy"/
for file in "$locked"/snapshots/*; do cp "$file" "$copy/locked-$(basename "$file")"; done
echo "self-checks: ok"
