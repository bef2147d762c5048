#!/usr/bin/env bash
# Installs what is needed, builds norvexa and starts it on the user's X11
# desktop. With no model configured (OPENAI_API_KEY or NORVEXA_PROXY_URL) the
# offline mock answers.
#
# On a machine without a display it starts a private virtual desktop instead
# and plays the scripted session of the end-to-end test there (select a word
# in a sample window, tap Alt twice, ask a follow-up, close the island), and
# keeps screenshots of the island and the notes pill.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${DISPLAY:-}" ]; then
  scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)"
  exec build/release/src/norvexa "$@"
fi

echo "No display: playing the scripted session on a virtual one."
scripts/install-deps.sh --with-tests
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target norvexa test_e2e_reading_road
shots="${NORVEXA_SCREENSHOTS:-$PWD/build/screenshots}"
mkdir -p "$shots"
NORVEXA_E2E_SCREENSHOTS="$shots" NORVEXA_E2E_VERBOSE=1 \
  scripts/x11-session.sh build/debug/tests/e2e/test_e2e_reading_road
echo "Screenshots of the island and the pill are in: $shots"
ls -1 "$shots"
