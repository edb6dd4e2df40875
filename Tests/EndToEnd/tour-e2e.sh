#!/usr/bin/env bash
# End to end: a first launch greets the user with the welcome tour; Return, Return, Return
# finishes it, the defaults file records that, and the next launch shows no tour.
# Usage: tour-e2e.sh MORVELLE
set -euo pipefail
app=$1
source "$(dirname "$0")/lib.sh"
e2e_setup
# A fresh installation: the tour never finished.
printf '{"briefingsFolderPath":"%s","didAttemptLoginItemRegistration":true}' "$e2e_briefs" \
  > "$XDG_CONFIG_HOME/morvelle/defaults.json"
defaults=$XDG_CONFIG_HOME/morvelle/defaults.json

tour_windows() { xdotool search --onlyvisible --name '^Welcome Tour$' 2>/dev/null || true; }
wait_for_tour() {
  for _ in $(seq 50); do w=$(tour_windows); [[ -n $w ]] && { echo "$w" | head -n 1; return 0; }; sleep 0.1; done
  return 1
}

e2e_start "$app"
tour=$(wait_for_tour) || fail "no tour window after launch"
read -r w h < <(xdotool getwindowgeometry "$tour" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
echo "tour window $tour: ${w}x${h}"
# No compositor on the test display: the window is the card alone.
[[ $w == 560 && $h == 680 ]] || fail "tour window is ${w}x${h}"
for _ in $(seq 30); do [[ $(xdotool getwindowfocus 2>/dev/null) == "$tour" ]] && break; sleep 0.1; done
[[ $(xdotool getwindowfocus) == "$tour" ]] || fail "the tour does not have the keyboard"
grep -q '"didCompleteOnboarding"' "$defaults" && fail "flag written before the tour was finished"

# Intro -> connect step -> done page -> finished.
xdotool key Return; sleep 0.5
xdotool key Return; sleep 0.5
[[ -n $(tour_windows) ]] || fail "the tour closed before its last page"
xdotool key Return
for _ in $(seq 30); do [[ -z $(tour_windows) ]] && break; sleep 0.1; done
[[ -z $(tour_windows) ]] || fail "Return on the done page did not close the tour"
grep -Eq '"didCompleteOnboarding": *true' "$defaults" || fail "flag not recorded: $(cat "$defaults")"

# The next launch opens no tour.
for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null || true; done
wait 2>/dev/null || true
e2e_pids=()
e2e_start "$app"
sleep 2
[[ -z $(tour_windows) ]] || fail "the tour opened again after it was finished"
echo "tour end to end: all checks passed"
