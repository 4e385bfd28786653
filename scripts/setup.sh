#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, where it is missing.
# Usage: scripts/setup.sh [extra-package ...]
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libtiff-dev zlib1g-dev nlohmann-json3-dev groff "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
