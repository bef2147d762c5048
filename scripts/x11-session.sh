#!/usr/bin/env bash
# Runs a command inside a fresh, private desktop session: its own D-Bus session
# bus, an Xvfb display with a window manager, an unlocked throwaway keyring,
# and HOME / XDG_RUNTIME_DIR in a temporary folder. Everything it starts ends
# with it.
#   scripts/x11-session.sh COMMAND [ARGS...]
set -euo pipefail

if [ -z "${NORVEXA_IN_SESSION:-}" ]; then
  export NORVEXA_IN_SESSION=1
  session_root=$(mktemp -d /tmp/norvexa-session.XXXXXX)
  chmod 700 "$session_root"
  mkdir -m 700 -p "$session_root/home" "$session_root/runtime"
  export NORVEXA_SESSION_ROOT="$session_root"
  export HOME="$session_root/home" XDG_RUNTIME_DIR="$session_root/runtime"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY SESSION_MANAGER
  status=0
  dbus-run-session -- "$0" "$@" || status=$?
  rm -rf "$session_root"
  exit $status
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# A free display number: the first with neither a lock file nor a socket.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":${display}" -screen 0 1440x900x24 -nolisten tcp +extension XInputExtension +extension XTEST \
  >"$NORVEXA_SESSION_ROOT/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":${display}"
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.05
done

openbox >"$NORVEXA_SESSION_ROOT/openbox.log" 2>&1 &
pids+=($!)
# Wait until the window manager announces itself (EWMH), so the first window
# of a test is managed and focused.
if command -v xprop >/dev/null; then
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

# A tray host at the bottom edge, for status icons (the top stays free for panels).
if command -v trayer >/dev/null; then
  trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
    >"$NORVEXA_SESSION_ROOT/trayer.log" 2>&1 &
  pids+=($!)
fi

if command -v gnome-keyring-daemon >/dev/null; then
  # A throwaway keyring, unlocked with a throwaway password, for the secret store.
  eval "$(printf 'throwaway\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
fi

# Accessibility bus: toolkits expose their trees when the session says it is on.
if [ -x /usr/libexec/at-spi-bus-launcher ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$NORVEXA_SESSION_ROOT/atspi.log" 2>&1 &
  pids+=($!)
fi
sleep 0.3

status=0
"$@" || status=$?
exit $status
