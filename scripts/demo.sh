#!/usr/bin/env bash
# Sets up, builds, and lets the host load the plug-in and mirror the example
# scene.  Extra arguments go to tavisk-host (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ $# -eq 0 ]; then
  set -- --mirror --out build/default/examples/scene.mirrored.json
fi
exec build/default/tavisk-host "$@"
