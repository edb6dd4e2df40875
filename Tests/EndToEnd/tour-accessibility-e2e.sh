#!/usr/bin/env bash
# End to end: the welcome tour's controls are in the accessibility tree with their roles and
# names, and pressing them from there drives the tour as clicks do.
# Usage: tour-accessibility-e2e.sh MORVELLE
set -euo pipefail
app=$1
source "$(dirname "$0")/lib.sh"
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "no AT-SPI: skipped"; exit 77; }
e2e_setup
printf '{"briefingsFolderPath":"%s","didAttemptLoginItemRegistration":true}' "$e2e_briefs" \
  > "$XDG_CONFIG_HOME/morvelle/defaults.json"
"$launcher" --launch-immediately & e2e_pids+=($!)
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start "$app"
MORVELLE_DEFAULTS="$XDG_CONFIG_HOME/morvelle/defaults.json" /usr/bin/python3 "$(dirname "$0")/tour_accessibility.py"
