#!/usr/bin/env bash
# End to end: the brief in the real program. A right-click on a bullet and "Add to Todos" make a
# todo linked to that bullet in todos.json; a notched mouse wheel over a bullet scrolls the brief
# and flags nothing. Controls are found through the accessibility tree, the pointer is xdotool's.
# Usage: brief-e2e.sh MORVELLE
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_setup '"didWriteWelcomeBrief":true'

# More bullets than the card can show, so the column scrolls.
{
  printf '# Friday plan\n\n### \xf0\x9f\x8c\x99 Yesterday recap\nShipped the **notch**.\n- Replied to Dana\n\n'
  printf '### Today\n- **Ship** the notch\n'
  for i in $(seq 1 40); do printf -- '- Line %s of the day\n' "$i"; done
} > "$e2e_briefs/$(date +%F).md"

e2e_start_atspi
e2e_start "$app"
e2e_open
atspi() { /usr/bin/python3 "$here/atspi.py" Morvelle "$@"; }
# The centre of a control on the screen.
centre() {
  local x y w h
  read -r x y w h < <(atspi extents "$1" "$2") || return 1
  echo "$((x + w / 2)) $((y + h / 2))"
}
top() { atspi extents "list item" "$1" | cut -d' ' -f2; }

atspi wait "push button" "Today" || fail "no section card: $(atspi names 'push button')"
atspi press "push button" "Today"
atspi wait "list item" "Ship the notch" || fail "the section did not open: $(atspi names 'list item')"

# Right-click the bullet, then "Add to Todos" in its menu.
read -r x y < <(centre "list item" "Ship the notch")
xdotool mousemove "$x" "$y"; sleep 0.3
xdotool click 3
atspi wait "menu item" "Add to Todos" || fail "no bullet menu: $(atspi names 'menu item')"
atspi showing "menu item" | grep -qx "Settings…" && fail "the panel's own menu opened with the bullet's"
read -r x y < <(centre "menu item" "Add to Todos")
xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
for _ in $(seq 30); do grep -q '"sourceItemKey":"ship-the-notch"' "$e2e_briefs/todos.json" 2>/dev/null && break; sleep 0.1; done
grep -q '"sourceItemKey":"ship-the-notch"' "$e2e_briefs/todos.json" \
  || fail "no todo linked to the bullet: $(cat "$e2e_briefs/todos.json" 2>/dev/null)"
grep -q '"text":"Ship the notch"' "$e2e_briefs/todos.json" || fail "the todo's text: $(cat "$e2e_briefs/todos.json")"

# A notched wheel over a bullet scrolls the brief; nothing gets flagged.
before=$(top "Line 5 of the day")
read -r x y < <(centre "list item" "Line 5 of the day")
xdotool mousemove "$x" "$y"; sleep 0.3
xdotool click 5 click 5 click 7 click 6; sleep 0.5
after=$(top "Line 5 of the day")
(( after < before )) || fail "the wheel did not scroll the brief: $before -> $after"
s=$(report); [[ $(field expanded "$s") == true ]] || fail "folded while scrolling: $s"
if [[ -f $e2e_briefs/itemflags.json ]]; then
  grep -q '"prio":{}' "$e2e_briefs/itemflags.json" && grep -q '"cleared":{}' "$e2e_briefs/itemflags.json" \
    || fail "the wheel flagged a bullet: $(cat "$e2e_briefs/itemflags.json")"
fi
echo "brief end to end: all checks passed"
