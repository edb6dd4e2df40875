#!/usr/bin/env bash
# End to end: panel placement, hover open and close, the expand request, clicks through the panel,
# a hand-edited defaults file, placement under a desktop bar along the top.
# Usage: run-e2e.sh MORVELLE CLICK_TARGET
set -euo pipefail
app=$1
target=$2
source "$(dirname "$0")/lib.sh"
e2e_setup
command -v xprop >/dev/null || { echo "xprop missing: skipped"; exit 77; }
trap 'xprop -root -remove _NET_WORKAREA 2>/dev/null || true; e2e_cleanup' EXIT
# The same settings written by hand, with a trailing comma that makes the file invalid JSON:
# every setting in it must still hold.
defaults=$XDG_CONFIG_HOME/morvelle/defaults.json
printf '{\n  "briefingsFolderPath": "%s",\n  "didCompleteOnboarding": true,\n  "didAttemptLoginItemRegistration": true,\n}\n' \
  "$e2e_briefs" > "$defaults"
cp "$defaults" "$e2e_work/defaults.hand"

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
# The first setting written at launch (the welcome brief's marker) kept the hand-edited file aside
# and every setting of it: the welcome brief went to our folder, and no tour window opened.
cmp -s "$defaults.bak" "$e2e_work/defaults.hand" || fail "the unreadable defaults file was not kept as defaults.json.bak"
for key in briefingsFolderPath didCompleteOnboarding didWriteWelcomeBrief; do
  grep -q "\"$key\"" "$defaults" || fail "$key lost from the defaults file: $(cat "$defaults")"
done
ls "$e2e_briefs"/*.md >/dev/null 2>&1 || fail "the welcome brief is not in the chosen folder"

# Into the notch zone: opens; far away: closes.
xdotool mousemove "$mid" 5
wait_field expanded true || fail "hover did not open"
xdotool mousemove 20 $((screen_h - 20))
wait_field expanded false || fail "leaving did not close"

# The expand request opens it.
sleep 1.3
dbus-send --session --type=signal / quenlo.morvelle.expand
wait_field expanded true || fail "expand request did not open"
# Held open for 5 s; a resting pointer does nothing, the next move after the hold closes it.
xdotool mousemove 30 $((screen_h - 30)); sleep 5.9
xdotool mousemove 40 $((screen_h - 40))
wait_field expanded false || fail "did not close after the hold"

# A click inside the panel's frame but outside the drawn notch reaches the window beneath.
sleep 1.3
rm -f "$e2e_work/clicks"
xdotool mousemove $((mid + 300)) 100 click 1
wait_file "$e2e_work/clicks" || fail "click did not pass through the panel"
# A click on the drawn notch is the panel's own.
rm -f "$e2e_work/clicks"
xdotool mousemove "$mid" 10 click 1; sleep 0.5
[[ ! -s "$e2e_work/clicks" ]] || fail "a click on the notch went through to the window beneath"

# Opened with the pointer resting below the card, in the panel's empty part (the card is never
# taller than the panel less its bottom 56 pt, and the view never saw the pointer enter): once the
# 5 s hold has run out, a press there reaches the window beneath and folds the notch.
sleep 1.3
xdotool mousemove "$mid" $((screen_h - 130)); sleep 0.3
dbus-send --session --type=signal / quenlo.morvelle.expand; sleep 5.6
s=$(report); [[ $(field expanded "$s") == true ]] || fail "expand request did not open: $s"
rm -f "$e2e_work/clicks"
xdotool click 1
wait_file "$e2e_work/clicks" || fail "a press below the open card did not pass through the panel"
wait_field expanded false || fail "a press through the open panel did not fold it"
# A press on the open body stays ours, and the notch stays open.
sleep 1.3
xdotool mousemove "$mid" 10
wait_field expanded true || fail "hover did not open"
rm -f "$e2e_work/clicks"
xdotool click 1; sleep 0.5
[[ ! -s "$e2e_work/clicks" ]] || fail "a press on the open body went through to the window beneath"
s=$(report); [[ $(field expanded "$s") == true ]] || fail "a press on the open body folded the notch: $s"

# A desktop bar along the top (its strut leaves a work area 32 px down): the panel hangs below it,
# the notch strip under the bar opens, and the bar's centre keeps its clicks.
below_bar() { awk -v y="$fy" -v h="$fh" -v top=$((screen_h - 32)) 'BEGIN { d = y + h - top; exit !(d < 0.01 && d > -0.01) }'; }
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 32, $screen_w, $((screen_h - 32))"
xdotool mousemove 20 $((screen_h - 20))
for _ in $(seq 30); do
  sleep 0.2; s=$(report)
  read -r _ fy _ fh < <(tr -c '0-9.\n-' ' ' <<<"$(field panelFrame "$s")")
  below_bar && break
done
below_bar || fail "panel not below the bar: $(field panelFrame "$s")"
sleep 1.3
xdotool mousemove "$mid" 45
wait_field expanded true || fail "hover below the bar did not open"
xdotool mousemove 20 $((screen_h - 20))
wait_field expanded false || fail "leaving did not close under the bar"
rm -f "$e2e_work/clicks"
xdotool mousemove "$mid" 10 click 1
wait_file "$e2e_work/clicks" || fail "a click on the bar's centre was taken by the panel"
echo "end to end: all checks passed"
