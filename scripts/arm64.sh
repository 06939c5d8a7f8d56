#!/usr/bin/env bash
# Cross-builds the game and its tests for 64-bit ARM (aarch64) and runs them under qemu.
#   scripts/arm64.sh           everything: the unit tests, the headless scenarios, the replays and
#                              the reactive player's games under qemu, the state hash of five
#                              headless runs against the host program's, then the generators run
#                              under qemu and their content compared with the host's
#   scripts/arm64.sh --short   the unit tests, two scenarios and two of the hash comparisons (what
#                              CI runs; no benchmarks built)
# VIGIL_HOST_BUILD=DIR takes an existing host build for the generated content and the x86-64
# program; CMAKE_BUILD_PARALLEL_LEVEL sets the jobs (default 6).
# Debian's cross compiler and qemu-user are installed on the host (scripts/deps.sh --arm64); the
# arm64 libraries are Debian's arm64 packages, fetched with apt-get download (a private apt
# state: the host's package lists and architectures are left alone) and unpacked with dpkg -x
# into build/arm64/sysroot, never installed. Bullet and Recast/Detour are built from Debian's
# source packages of the versions the host has, with -ffp-contract=off as our code is, into the
# sysroot's usr/local. Generated content is made by the generators of a host build (build/host),
# as an Android build must do it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
short=0
[[ "${1:-}" == "--short" ]] && short=1
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-6}"
step() { printf '== %s  [%d:%02d]\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }  # with the time so far
launch=()
command -v ccache >/dev/null && launch=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
host="${VIGIL_HOST_BUILD:-$root/build/host}" out="$root/build/arm64"
sysroot="$out/sysroot" apt="$out/apt"

"$root/scripts/deps.sh" --arm64

# The host build's generators make the content (the same bytes on every architecture), and its
# program is the x86-64 side of the state hash comparison below. VIGIL_HOST_BUILD names a host
# build to take them from (CI: ./test's); by default build/host is made.
step "host generators and program ($host)"
if [[ -z "${VIGIL_HOST_BUILD:-}" ]]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DVIGIL_TESTS=OFF "${launch[@]}" >/dev/null
fi
[[ -f "$host/CMakeCache.txt" ]] || { echo "no host build in $host" >&2; exit 1; }
# vigil depends on every generator's run.
cmake --build "$host" -j"$jobs" --target vigil -- --no-print-directory -s >"$host/arm64-host.log" 2>&1 || {
  tail -n 40 "$host/arm64-host.log"; echo "host build failed" >&2; exit 1; }

# The arm64 libraries: what the desktop build's Debian packages need, with every dependency,
# except what the cross compiler brings (the C library, libgcc, libstdc++).
pkgs=(libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libgles-dev libegl-dev libgl-dev
      libsqlite3-dev libglm-dev nlohmann-json3-dev libtweeny-dev libstb-dev
      libgtest-dev libgmock-dev libbenchmark-dev)
if [[ ! -f "$sysroot/.complete" ]]; then
  step "arm64 packages into $sysroot"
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

# Bullet and Recast/Detour from source. Debian's arm64 builds of them are compiled with GCC's
# default contraction (thousands of fused multiply-adds), so the physics and the crowd would
# compute differently from x86-64 in the last bits, and the state hash would drift within a
# second. The source is Debian's own, of the versions the host build links (apt checks it
# against the signed archive index), built with the flags Debian uses plus -ffp-contract=off,
# as static libraries into the sysroot's usr/local, which the toolchain file searches first.
srcver() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
    { echo "$1 is not installed on the host (scripts/deps.sh installs it)" >&2; exit 1; }
}
bullet_ver="$(srcver libbullet-dev)"
recast_ver="$(srcver librecast-dev)"
src="$out/src" local_mark="$sysroot/usr/local/.vigil-bullet_${bullet_ver}-recastnavigation_${recast_ver}"
if [[ ! -f "$local_mark" ]]; then
  step "Bullet $bullet_ver and Recast/Detour $recast_ver from Debian's source into $sysroot/usr/local"
  rm -rf "$src" "$sysroot/usr/local"
  mkdir -p "$src/apt/state/lists/partial" "$src/apt/cache/archives/partial"
  printf '%s\n' "deb-src http://deb.debian.org/debian bookworm main" \
    "deb-src http://deb.debian.org/debian bookworm-updates main" \
    "deb-src http://deb.debian.org/debian-security bookworm-security main" > "$src/apt/sources.list"
  touch "$src/apt/state/status"
  sopts=(-o "Dir::State=$src/apt/state" -o "Dir::State::status=$src/apt/state/status"
         -o "Dir::Cache=$src/apt/cache" -o "Dir::Etc::SourceList=$src/apt/sources.list"
         -o "Dir::Etc::SourceParts=/nonexistent")
  apt-get "${sopts[@]}" update -qq
  (cd "$src" && apt-get "${sopts[@]}" source -qq --only-source \
     "bullet=$bullet_ver" "recastnavigation=$recast_ver" >"$src/fetch.log" 2>&1) || {
    cat "$src/fetch.log"; echo "fetching the source packages failed" >&2; exit 1; }
  libcmake() {  # name, source dir, cmake options...
    local name="$1" dir="$2"; shift 2
    cmake -S "$dir" -B "$src/build-$name" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
      -DVIGIL_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O2 -ffp-contract=off" \
      -DCMAKE_CXX_FLAGS="-O2 -ffp-contract=off" -DCMAKE_INSTALL_PREFIX=/usr/local -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${launch[@]}" "$@" >"$src/$name.log" 2>&1 &&
    cmake --build "$src/build-$name" -j"$jobs" >>"$src/$name.log" 2>&1 &&
    DESTDIR="$sysroot" cmake --install "$src/build-$name" >>"$src/$name.log" 2>&1 || {
      tail -n 40 "$src/$name.log"; echo "building $name for arm64 failed" >&2; exit 1; }
  }
  # Debian's own options (debian/rules), less what the game does not link.
  bullet_dir="${bullet_ver#*:}" recast_dir="${recast_ver#*:}"
  libcmake bullet "$src/bullet-${bullet_dir%-*}" -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON \
    -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DBUILD_EGL=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_CMAKE_FILES=OFF
  libcmake recast "$src/recastnavigation-${recast_dir%-*}" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
  touch "$local_mark"
fi

step "arm64 build (build/arm64)"
benches=ON
((short)) && benches=OFF
cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DVIGIL_SYSROOT="$sysroot" -DVIGIL_HOST_GENERATED="$host/assets" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIGIL_BENCHMARKS=$benches "${launch[@]}" >/dev/null
cmake --build "$out" -j"$jobs" -- --no-print-directory -s >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"; echo "arm64 build failed" >&2; exit 1; }
# The game computes as on x86-64 only if nothing in it fuses a multiply with an add: not our code,
# not the libraries linked into it (Debian's shared Bullet or Recast would show as needed here).
if aarch64-linux-gnu-readelf -d "$out/vigil" | grep -E 'NEEDED.*lib(Bullet|LinearMath|Recast|Detour)'; then
  echo "vigil links a prebuilt Bullet or Recast/Detour, not the ones built from source" >&2; exit 1
fi
fused=$(aarch64-linux-gnu-objdump -d --no-show-raw-insn "$out/vigil" |
        grep -cE '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' || true)
((fused == 0)) || { echo "vigil holds $fused fused multiply-add instructions" >&2; exit 1; }

step "tests under qemu-aarch64"
# Not here: the ones that need a real X display or an audio device, the layering probe (a
# compile that must fail), and the one death test that starts the test program again (qemu
# cannot start an arm64 program from inside one).
exclude='window_fullscreen_xvfb|scenario_play_clicks|scenario_audio_recording|scenario_record_replay_xvfb|layering|EngineSystems.AMissingSystem'
status=0
if ((short)); then
  (cd "$out" && ctest -j"$jobs" --output-on-failure -E "$exclude|^scenario_|^replay_|ReactivePlayer" &&
   ctest --output-on-failure -R '^scenario_(hero_city|determinism)$') || status=1
else
  (cd "$out" && ctest -j"$jobs" --output-on-failure -E "$exclude") || status=1
fi

# The same headless runs on x86-64 (the host program) and on arm64 must give the same state
# hash every second (--record writes it).
step "state hashes: x86-64 against arm64"
emulated="$out/tests/scenario/vigil-emulated"
compare=(determinism/hero_moves fight_win)
((short)) || compare+=(mission1_fingers hero_rescue mission2_language_of_blood)
for name in "${compare[@]}"; do
  script="$root/tests/scenario/$name.txt" work="$out/compare/${name//\//_}"
  args=$(sed -n 's/^# args:[ ]*//p' "$script") prefs=$(sed -n 's/^# prefs:[ ]*//p' "$script")
  [[ -n "$args" ]] || args="--scene game"
  for side in x86-64 arm64; do
    program="$host/vigil"
    [[ $side == arm64 ]] && program="$emulated"
    # shellcheck disable=SC2086  # the script's flags, one word each
    "$root/tests/scenario/run_scenario.sh" "$program" "$root/assets" "$script" "$work/$side" "$prefs" \
      $args --record run.rec >/dev/null 2>&1 || true
  done
  hx=$(grep -s '^h ' "$work/x86-64/run.rec" || true) ha=$(grep -s '^h ' "$work/arm64/run.rec" || true)
  if [[ -z "$hx" || -z "$ha" ]]; then
    echo "$name: a run wrote no record (see $work/*/stderr.log)"; status=1
  elif [[ "$hx" == "$ha" ]]; then
    echo "$name: the same state at all $(wc -l <<<"$hx") seconds"
  else
    first=$(diff <(echo "$hx") <(echo "$ha") | grep -m1 '^<' | awk '{print $2}' || true)
    echo "$name: the state differs from frame $first on (records in $work)"; status=1
  fi
done

if ((short == 0)); then
  # Our generators built for arm64 and run under qemu must make the host's bytes.
  step "generated content: arm64 generators under qemu against the host's"
  gen="$root/build/arm64-gen"
  cmake -S "$root" -B "$gen" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DVIGIL_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIGIL_TESTS=OFF "${launch[@]}" >/dev/null
  if cmake --build "$gen" -j"$jobs" --target vigil -- --no-print-directory -s >"$gen/build.log" 2>&1; then
    differ=$(cd "$host/assets/gen" && find . -type f ! -name '*.stamp' | sort | while read -r f; do
               cmp -s "$f" "$gen/assets/gen/$f" || echo "${f#./}"; done)
    # The portraits are drawn through OpenGL by Mesa's software rasteriser, whose compiled shaders
    # round their own way on each architecture (seen: up to 1/255 in about 1-2% of the pixels);
    # the game ships the host's (docs/android.md). Everything else must be the same bytes.
    drawn=$(grep -E '^ui/portrait_[a-z0-9_]+\.(png|ktx)$' <<<"$differ" || true)
    ours=$(grep -vE '^ui/portrait_[a-z0-9_]+\.(png|ktx)$' <<<"$differ" | grep . || true)
    total=$(cd "$host/assets/gen" && find . -type f ! -name '*.stamp' | wc -l)
    echo "$((total - $(grep -c . <<<"$differ" || true))) of $total generated files are the same"
    [[ -z "$drawn" ]] || echo "differ, drawn by Mesa's llvmpipe: $(tr '\n' ' ' <<<"$drawn")"
    [[ -z "$ours" ]] || { echo "differ:"; sed 's/^/  /' <<<"$ours"; status=1; }
  else
    tail -n 40 "$gen/build.log"; echo "the arm64 generators failed"; status=1
  fi
fi
step "done ($( ((status)) && echo "with failures" || echo "all passed"))"
exit $status
