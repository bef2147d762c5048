#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the executable, a valid desktop entry that handles the norvexa: scheme, the
# icon, and info.json carrying the version.
#   check-packaging.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1 version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

test -x "$prefix/bin/norvexa"
desktop="$prefix/share/applications/norvexa.desktop"
desktop-file-validate "$desktop"
grep -qx 'Exec=norvexa %u' "$desktop"
grep -qx 'MimeType=x-scheme-handler/norvexa;' "$desktop"
test -s "$prefix/share/icons/hicolor/scalable/apps/norvexa.svg"
python3 - "$prefix/share/norvexa/info.json" "$build_dir/src/info.json" "$version" <<'PY'
import json, sys
for path in sys.argv[1:3]:
    info = json.load(open(path))
    assert isinstance(info, dict), path
    assert info.get("version") == sys.argv[3], (path, info)
PY
"$prefix/bin/norvexa" --version | grep -qx "norvexa $version"
echo "packaging ok"
