#!/usr/bin/env bash
# Sets up, builds the host and the plug-in, and lets the host load the
# plug-in and mirror the example scene.  Arguments go to tavisk-host instead
# of the default run (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target tavisk-host tavisk tavisk_examples
if [ $# -gt 0 ]; then
  exec build/default/tavisk-host "$@"
fi
out=build/default/examples/scene.mirrored.json
echo "== tavisk-host mirrors the group of examples/scene.json across X"
build/default/tavisk-host --mirror --out "$out"
echo "== the mirrored scene is in $out"
