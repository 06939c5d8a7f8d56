#!/usr/bin/env bash
# Installs the Debian packages the project builds against, once; silent when all are present.
# Usage: scripts/deps.sh [--test] [--arm64]   (--test adds what ./test needs beyond ./play,
#        --arm64 the cross compiler, qemu-user and dpkg-dev of scripts/arm64.sh)
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev libgles-dev libbullet-dev librecast-dev libsdl2-mixer-dev
      libsdl2-ttf-dev fonts-dejavu-core libglm-dev nlohmann-json3-dev libtweeny-dev libsqlite3-dev
      libstb-dev libgtest-dev libgmock-dev libbenchmark-dev)
for arg in "$@"; do
  case "$arg" in
    --test) pkgs+=(clang-14 libclang-rt-14-dev xvfb xauth xdotool sox sqlite3) ;;
    --arm64) pkgs+=(g++-aarch64-linux-gnu qemu-user dpkg-dev) ;;
    *) echo "deps.sh: unknown option '$arg' (--test, --arm64)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "error: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "Installed: ${missing[*]}"
