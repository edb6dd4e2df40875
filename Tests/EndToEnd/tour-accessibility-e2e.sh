#!/usr/bin/env bash
# End to end: the welcome tour's controls are in the accessibility tree with their roles and
# names, and pressing them from there drives the tour as clicks do.
# Usage: tour-accessibility-e2e.sh MORVELLE
set -euo pipefail
app=$1
source "$(dirname "$0")/lib.sh"
e2e_setup
printf '{"briefingsFolderPath":"%s","didAttemptLoginItemRegistration":true}' "$e2e_briefs" \
  > "$XDG_CONFIG_HOME/morvelle/defaults.json"
e2e_start_atspi
e2e_start "$app"
MORVELLE_DEFAULTS="$XDG_CONFIG_HOME/morvelle/defaults.json" /usr/bin/python3 "$(dirname "$0")/tour_accessibility.py"
