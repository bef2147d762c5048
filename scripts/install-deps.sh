#!/usr/bin/env bash
# Installs the Debian packages norvexa needs to build, run and test.
# Idempotent: when everything is present it does not touch apt at all.
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qcoro-qt6-dev qtkeychain-qt6-dev
  libx11-dev libxi-dev libxtst-dev libxfixes-dev libxres-dev libgl-dev
  libbenchmark-dev)
runtime_packages=(libsecret-1-0 gnome-keyring at-spi2-core dbus
  fonts-inter fonts-wqy-microhei fonts-noto-color-emoji bootstrap-icons)
test_packages=(xvfb openbox xdotool xclip xterm trayer desktop-file-utils python3 procps
  x11-utils python3-gi gir1.2-gtk-3.0 libatk-bridge2.0-0)

# The start-up benchmark compares norvexa with CopyQ started the same way.
bench_packages=(copyq)

want=("${build_packages[@]}" "${runtime_packages[@]}")
if [ "${1:-}" = "--with-tests" ]; then
  want+=("${test_packages[@]}" "${bench_packages[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
