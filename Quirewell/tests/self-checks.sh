#!/usr/bin/env bash
# Runs the app's own self-checks headless over a scripted sample library, on a
# throw-away settings suite and settings folder:
#   self-checks.sh BIN_DIR SNAPSHOT_COPY_DIR
# the menu check, the tutorial check's refusal, and the window snapshots,
# whose pictures are copied to SNAPSHOT_COPY_DIR for people to look at.
set -euo pipefail
bin=$1
copy=$2
work=$(mktemp -d /tmp/quirewell-self-checks.XXXXXX)
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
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

# The snapshots: the pictures of the library scenes and the report's lines.
timeout 240 "$bin/quirewell" --snapshot-windows "$work/snapshots" || fail "snapshots exited $?"
report=$work/snapshots/report.txt
[ -f "$report" ] || fail "no snapshot report"
for line in "^02-thread-light: " "^02-thread-dark: " "^search: ." "^find: " "^10-batch-dark: " "^11-settings-dark: "; do
  grep -q "$line" "$report" || fail "snapshot report has no line $line: $(cat "$report")"
done
! grep -q "^FAIL state\|^FAIL no " "$report" || fail "snapshot report: $(cat "$report")"
mkdir -p "$copy"
cp "$work"/snapshots/* "$copy"/
echo "self-checks: ok"
