# Shared by the end-to-end scripts: source it, then call e2e_setup and e2e_start.
# The real program runs on the current X display and session bus with a fresh home; every
# process started here ends with the script. Scripts run one at a time (the program keeps one
# instance per user and writes its report to one path).

e2e_state=/tmp/morvelle-state.json
# The python helpers are imported from the source tree, which stays as checked out.
export PYTHONDONTWRITEBYTECODE=1
e2e_pids=()

e2e_cleanup() {
  if [[ -n "${e2e_atspi_group:-}" ]]; then kill -- -"$e2e_atspi_group" 2>/dev/null || true; fi
  for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n "${e2e_work:-}" ]] && rm -rf "$e2e_work"
}

fail() { echo "FAIL: $*"; exit 1; }

# Skips (exit 77) without a display, a bus or xdotool; makes the home and the briefings folder.
# Extra defaults members may be given as JSON text ("\"notchTheme\":\"dusk\"").
e2e_setup() {
  [[ -n "${DISPLAY:-}" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || { echo "needs a display and a session bus: skipped"; exit 77; }
  command -v xdotool >/dev/null || { echo "xdotool missing: skipped"; exit 77; }
  e2e_work=$(mktemp -d)
  trap e2e_cleanup EXIT
  export HOME=$e2e_work/home XDG_CONFIG_HOME=$e2e_work/home/.config XDG_DATA_HOME=$e2e_work/home/.local/share \
         XDG_STATE_HOME=$e2e_work/home/.local/state XDG_CACHE_HOME=$e2e_work/home/.cache
  e2e_briefs=$e2e_work/briefs
  mkdir -p "$XDG_CONFIG_HOME/morvelle" "$e2e_briefs"
  local extra=${1:-}
  # A folder of our own and a finished tour, so no window but the panel opens.
  printf '{"briefingsFolderPath":"%s","didCompleteOnboarding":true,"didAttemptLoginItemRegistration":true%s}' \
    "$e2e_briefs" "${extra:+,$extra}" > "$XDG_CONFIG_HOME/morvelle/defaults.json"
  read -r screen_w screen_h < <(xdotool getdisplaygeometry)
  mid=$((screen_w / 2))
}

# Starts the program (extra arguments are its own) and waits until its panel shows.
e2e_start() {
  "$@" & e2e_pids+=($!)
  local s
  for _ in $(seq 50); do s=$(report 2>/dev/null || true); [[ $(field panelVisible "$s") == true ]] && return 0; sleep 0.2; done
  fail "panel not visible: $s"
}

# The program's state report (compact JSON).
report() {
  rm -f "$e2e_state"
  dbus-send --session --type=signal / quenlo.morvelle.report
  for _ in $(seq 50); do [[ -s $e2e_state ]] && break; sleep 0.1; done
  cat "$e2e_state"
}

# A member's value: a string without its quotes, or a bare number or boolean.
field() { sed -n 's/.*"'"$1"'":\("[^"]*"\|[^,}]*\).*/\1/p' <<<"$2" | tr -d '"'; }

# Opens the notch by the expand request and waits for it.
e2e_open() {
  dbus-send --session --type=signal / quenlo.morvelle.expand
  local s
  for _ in $(seq 20); do s=$(report); [[ $(field expanded "$s") == true ]] && return 0; sleep 0.1; done
  fail "did not open: $s"
}

# Polls the report until a member has the value (about 4 s at most); on failure prints the last
# report. Waiting for the program instead of sleeping a fixed time keeps a loaded machine green.
wait_field() {
  local name=$1 want=$2 s=
  for _ in $(seq 40); do s=$(report); [[ $(field "$name" "$s") == "$want" ]] && return 0; sleep 0.1; done
  echo "last report: $s"
  return 1
}

# Waits until a file is there and not empty (about 4 s at most).
wait_file() {
  for _ in $(seq 40); do [[ -s $1 ]] && return 0; sleep 0.1; done
  return 1
}

# Starts the accessibility bus for the program to come (skips, exit 77, without at-spi2-core or
# python3-pyatspi). It runs in a process group of its own (it starts its own bus daemon), ended
# with the script; its output stays off ours, so nothing it leaves holds the test's pipe open.
e2e_start_atspi() {
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi missing: skipped"; exit 77; }
  [[ -x /usr/libexec/at-spi-bus-launcher ]] || { echo "at-spi2-core missing: skipped"; exit 77; }
  setsid /usr/libexec/at-spi-bus-launcher --launch-immediately </dev/null >/dev/null 2>&1 &
  e2e_atspi_group=$!
  sleep 0.5
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
