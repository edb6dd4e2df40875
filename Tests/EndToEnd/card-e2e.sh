#!/usr/bin/env bash
# End to end: the open card of the real program, read and pressed through the accessibility tree:
# the header shows the newest brief, the older and newer buttons move between briefs, the
# settings button folds the notch.
# Usage: card-e2e.sh MORVELLE
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_setup '"didWriteWelcomeBrief":true'

today=$(date +%F)
yesterday=$(date -d yesterday +%F)
printf '# Friday plan\n\n### Today\n- Ship the notch\n' > "$e2e_briefs/$today.md"
printf '# Thursday plan\n\n### \xf0\x9f\x8c\x99 Evening wrap-up\n- Replied to Dana\n' > "$e2e_briefs/$yesterday.md"

e2e_start_atspi
e2e_start "$app"
e2e_open
atspi() { /usr/bin/python3 "$here/atspi.py" Morvelle "$@"; }

atspi wait heading "Friday plan" || fail "header does not show the newest brief: $(atspi names heading)"
atspi press "push button" "Older brief" || fail "no older button"
atspi wait heading "Evening wrap-up" || fail "older did not show the recap of the older brief: $(atspi names heading)"
atspi press "push button" "Newer brief" || fail "no newer button"
atspi wait heading "Friday plan" || fail "newer did not come back: $(atspi names heading)"
s=$(report); [[ $(field expanded "$s") == true ]] || fail "closed while pressing: $s"

# The gear folds the notch (the settings window itself comes with the settings).
atspi press "push button" "Settings" || fail "no settings button"
for _ in $(seq 20); do s=$(report); [[ $(field expanded "$s") == false ]] && break; sleep 0.1; done
[[ $(field expanded "$s") == false ]] || fail "settings did not fold the notch: $s"
echo "card end to end: all checks passed"
