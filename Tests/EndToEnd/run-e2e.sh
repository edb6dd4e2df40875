#!/usr/bin/env bash
# End to end: the real program on the current X display and session bus, with a fresh home.
# Usage: run-e2e.sh MORVELLE CLICK_TARGET
set -euo pipefail
app=$1
target=$2
[[ -n "${DISPLAY:-}" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || { echo "needs a display and a session bus: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool missing: skipped"; exit 77; }

work=$(mktemp -d)
state=/tmp/morvelle-state.json
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
       XDG_STATE_HOME=$work/home/.local/state XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$XDG_CONFIG_HOME/morvelle" "$work/briefs"
# A folder of our own and a finished tour, so no window but the panel opens.
printf '{"briefingsFolderPath":"%s","didCompleteOnboarding":true,"didAttemptLoginItemRegistration":true}' \
  "$work/briefs" > "$XDG_CONFIG_HOME/morvelle/defaults.json"

read -r screen_w screen_h < <(xdotool getdisplaygeometry)
mid=$((screen_w / 2))

# An ordinary window beneath the panel, to see clicks pass through it.
"$target" "$work/clicks" 0 0 "$screen_w" "$screen_h" & pids+=($!)
sleep 0.5
xdotool mousemove 10 $((screen_h - 10))
"$app" & pids+=($!)

report() {
  rm -f "$state"
  dbus-send --session --type=signal / quenlo.morvelle.report
  for _ in $(seq 50); do [[ -s $state ]] && break; sleep 0.1; done
  cat "$state"
}
# A member's value: a string without its quotes, or a bare number or boolean.
field() { sed -n 's/.*"'"$1"'":\("[^"]*"\|[^,}]*\).*/\1/p' <<<"$2" | tr -d '"'; }
fail() { echo "FAIL: $*"; exit 1; }

for _ in $(seq 50); do s=$(report 2>/dev/null || true); [[ $(field panelVisible "$s") == true ]] && break; sleep 0.2; done
echo "state: $s"
[[ $(field panelVisible "$s") == true ]] || fail "panel not visible"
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
rm -f "$work/clicks"
xdotool mousemove $((mid + 300)) 100 click 1; sleep 0.5
[[ -s "$work/clicks" ]] || fail "click did not pass through the panel"
# A click on the drawn notch is the panel's own.
rm -f "$work/clicks"
xdotool mousemove "$mid" 10 click 1; sleep 0.5
[[ ! -s "$work/clicks" ]] || fail "a click on the notch went through to the window beneath"
echo "end to end: all checks passed"
