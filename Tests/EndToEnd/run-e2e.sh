#!/usr/bin/env bash
# End to end: panel placement, hover open and close, the expand request, clicks through the panel.
# Usage: run-e2e.sh MORVELLE CLICK_TARGET
set -euo pipefail
app=$1
target=$2
source "$(dirname "$0")/lib.sh"
e2e_setup

# An ordinary window beneath the panel, to see clicks pass through it.
"$target" "$e2e_work/clicks" 0 0 "$screen_w" "$screen_h" & e2e_pids+=($!)
sleep 0.5
xdotool mousemove 10 $((screen_h - 10))
e2e_start "$app"
s=$(report)
echo "state: $s"
frame=$(field panelFrame "$s")
[[ $frame == "{{$((mid - 390)), "* ]] || fail "panel not centred: $frame"
[[ $(field expanded "$s") == false ]] || fail "open at start"

# Into the notch zone: opens; far away: closes.
xdotool mousemove "$mid" 5; sleep 0.6
s=$(report); [[ $(field expanded "$s") == true ]] || fail "hover did not open: $s"
xdotool mousemove 20 $((screen_h - 20)); sleep 0.6
s=$(report); [[ $(field expanded "$s") == false ]] || fail "leaving did not close: $s"

# The expand request opens it.
sleep 1.3
dbus-send --session --type=signal / quenlo.morvelle.expand; sleep 0.6
s=$(report); [[ $(field expanded "$s") == true ]] || fail "expand request did not open: $s"
# Held open for 5 s; a resting pointer does nothing, the next move after the hold closes it.
xdotool mousemove 30 $((screen_h - 30)); sleep 5.5
xdotool mousemove 40 $((screen_h - 40)); sleep 0.6
s=$(report); [[ $(field expanded "$s") == false ]] || fail "did not close after the hold: $s"

# A click inside the panel's frame but outside the drawn notch reaches the window beneath.
sleep 1.3
rm -f "$e2e_work/clicks"
xdotool mousemove $((mid + 300)) 100 click 1; sleep 0.5
[[ -s "$e2e_work/clicks" ]] || fail "click did not pass through the panel"
# A click on the drawn notch is the panel's own.
rm -f "$e2e_work/clicks"
xdotool mousemove "$mid" 10 click 1; sleep 0.5
[[ ! -s "$e2e_work/clicks" ]] || fail "a click on the notch went through to the window beneath"
echo "end to end: all checks passed"
