#!/usr/bin/env bash
# Installs what is needed, builds norvexa with its tests, and runs the whole
# suite: formatting, the debug build (warnings are errors) and the
# AddressSanitizer + UndefinedBehaviorSanitizer build, each under a private
# X11 session.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --with-tests

echo "== formatting"
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
clang-format --dry-run --Werror "${sources[@]}"

jobs=$(nproc)
status=0
for preset in ci asan; do
  echo "== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== tests: $preset"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    scripts/x11-session.sh ctest --preset "$preset" -j "$((jobs / 2))" || status=1
done
exit $status
