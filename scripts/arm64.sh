#!/usr/bin/env bash
# Cross-builds the game and its tests for 64-bit ARM (aarch64) and runs them under qemu.
#   scripts/arm64.sh           the unit tests and the headless scenarios
#   scripts/arm64.sh --short   the unit tests and two scenarios (not the reactive player's games)
# Debian's cross compiler and qemu-user are installed on the host (scripts/deps.sh style); the
# arm64 libraries are Debian's arm64 packages, fetched with apt-get download (a private apt
# state: the host's package lists and architectures are left alone) and unpacked with dpkg -x
# into build/arm64/sysroot, never installed. Generated content is made by the generators of a
# host build (build/host), as an Android build must do it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
short=0
[[ "${1:-}" == "--short" ]] && short=1
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-6}"
host="$root/build/host" out="$root/build/arm64"
sysroot="$out/sysroot" apt="$out/apt"

missing=()
for p in g++-aarch64-linux-gnu qemu-user; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The host build's generators make the content (the same bytes on every architecture).
echo "== host generators (build/host)"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DVIGIL_TESTS=OFF >/dev/null
cmake --build "$host" -j"$jobs" -- --no-print-directory -s >"$host/build.log" 2>&1 || {
  tail -n 40 "$host/build.log"; echo "host build failed" >&2; exit 1; }

# The arm64 libraries: what the desktop build's Debian packages need, with every dependency,
# except what the cross compiler brings (the C library, libgcc, libstdc++).
pkgs=(libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libgles-dev libegl-dev libgl-dev libbullet-dev
      librecast-dev libsqlite3-dev libglm-dev nlohmann-json3-dev libtweeny-dev libstb-dev
      libgtest-dev libgmock-dev libbenchmark-dev)
if [[ ! -f "$sysroot/.complete" ]]; then
  echo "== arm64 packages into $sysroot"
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/debs" "$sysroot"
  printf '%s\n' "deb http://deb.debian.org/debian bookworm main" \
    "deb http://deb.debian.org/debian bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main" > "$apt/sources.list"
  touch "$apt/state/status"
  opts=(-o "Dir::State=$apt/state" -o "Dir::State::status=$apt/state/status" -o "Dir::Cache=$apt/cache"
        -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
        -o "APT::Architecture=arm64" -o "APT::Architectures::=arm64")
  apt-get "${opts[@]}" update -qq
  apt-cache "${opts[@]}" depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances "${pkgs[@]}" 2>/dev/null | grep -v '^[ <]' | sed 's/:arm64$//' | sort -u |
    grep -vxE 'libc6|libc6-dev|libgcc-s1|libstdc\+\+6|gcc-12-base|libc-dev-bin|linux-libc-dev|libcrypt-dev|libcrypt1|perl.*|debconf.*|dpkg|tar|coreutils|bash|dash|sed|grep|sensible-utils|base-files|init-system-helpers|adduser|passwd|login|util-linux.*|mount|libpam.*|lsb-base|sysvinit-utils|python3.*|ucf|mawk|gzip|findutils|diffutils|debianutils|hostname|ncurses-base|ncurses-bin|libperl.*|libgdbm.*' \
    > "$apt/packages.txt"
  (cd "$apt/debs" && apt-get "${opts[@]}" download $(sed 's/$/:arm64/' "$apt/packages.txt") >/dev/null 2>&1)
  for deb in "$apt/debs"/*.deb; do dpkg -x "$deb" "$sysroot"; done
  touch "$sysroot/.complete"
fi

echo "== arm64 build (build/arm64)"
cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DVIGIL_SYSROOT="$sysroot" -DVIGIL_HOST_GENERATED="$host/assets" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j"$jobs" -- --no-print-directory -s >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"; echo "arm64 build failed" >&2; exit 1; }

echo "== tests under qemu-aarch64"
# Not here: the ones that need a real X display or an audio device, the layering probe (a
# compile that must fail), and the one death test that starts the test program again (qemu
# cannot start an arm64 program from inside one).
exclude='window_fullscreen_xvfb|scenario_play_clicks|scenario_audio_recording|layering|EngineSystems.AMissingSystem'
if ((short)); then
  (cd "$out" && ctest -j"$jobs" --output-on-failure -E "$exclude|^scenario_|ReactivePlayer" &&
   ctest --output-on-failure -R '^scenario_(hero_city|determinism)$')
else
  (cd "$out" && ctest -j"$jobs" --output-on-failure -E "$exclude")
fi
