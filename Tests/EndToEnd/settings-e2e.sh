#!/usr/bin/env bash
# End to end: the notch's context menu opens the settings window; a theme chosen there reaches
# the defaults file and the notch, turning the hot key off frees Control-Space, and quitting from
# the sidebar ends the program with every file complete.
# Usage: settings-e2e.sh MORVELLE
set -euo pipefail
app=$1
source "$(dirname "$0")/lib.sh"
e2e_setup '"notchTheme":"glass"'
e2e_start_atspi
xdotool mousemove 20 $((screen_h - 20))
e2e_start "$app"
program=${e2e_pids[-1]}
defaults=$XDG_CONFIG_HOME/morvelle/defaults.json

MORVELLE_DEFAULTS=$defaults MORVELLE_PID=$program MORVELLE_STATE=$e2e_state MID=$mid \
  /usr/bin/python3 "$(dirname "$0")/settings_e2e.py"

# Quitting ended the program itself, normally, with its files whole.
status=0
wait "$program" || status=$?
[[ $status == 0 ]] || fail "the program ended with status $status"
for f in "$defaults" "$e2e_briefs"/*.json; do
  [[ -e $f ]] || continue
  /usr/bin/python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$f" || fail "$f is not complete JSON"
done
grep -Eq '"notchTheme": *"dusk"' "$defaults" || fail "theme not in the defaults file: $(cat "$defaults")"
grep -Eq '"quickCaptureEnabled": *false' "$defaults" || fail "hot key setting not in the defaults file: $(cat "$defaults")"
echo "settings end to end: all checks passed"
