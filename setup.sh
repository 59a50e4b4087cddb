#!/usr/bin/env bash
# Sets up a Debian machine for the project, builds it, and runs the game or the tests.
#   ./setup.sh run    install what is missing, build, run the program
#   ./setup.sh test   install what is missing, build, run every test (sanitizers and fuzzers too)
#   ./setup.sh deps   install what is missing only
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"
shift || true
jobs="$(nproc)"

# Debian packages: what building and playing need, then what the tests add.
run_packages=(
  build-essential cmake ninja-build ccache pkg-config mold
  libsdl2-dev
  libopengl-dev libgl-dev libegl1 libegl-mesa0 libgl1-mesa-dri
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libgif-dev
  libssl-dev  # MD5 and SHA-1 digests
  libjson-c-dev  # JSON text of maps and lists
  libsystemd-dev  # the per-program machine id of the bound map files, the file chooser portal's D-Bus client
  libfreetype-dev fonts-dejavu-core  # the game's fonts are rasterised from DejaVu at build time
  espeak-ng libvorbis-dev  # the game's voice clips are spoken and encoded at build time
  glslang-dev libspirv-cross-c-shared-dev  # shader text compiled for the GL device
  libzip-dev  # zip archives the scripts unpack
  libbox2d-dev  # physics worlds
  libopenal-dev libalut-dev libvorbisidec-dev  # sound: OpenAL Soft, WAV images, Ogg Vorbis decoding
  libmpg123-dev  # the music channel's MP3 files
  rapidjson-dev  # JSON text read into maps, lists and skeletons
  libcurl4-openssl-dev  # HTTP requests of the scripts
  libffi-dev  # calls into external libraries
)
test_packages=(
  clang libclang-rt-dev  # the checking build: sanitizers and libFuzzer
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.4-dev  # the script benchmark runs the same programs on Lua 5.4
  lua5.4 luajit  # the interpreters that bench/programs/table.py times against ours
  python3 imagemagick  # reference decoders and encoders for the image tests, the replay's frame compare
  vorbis-tools  # oggdec checks the game's Ogg files in the tests
  lame  # MP3 files for the music channel's tests
  xvfb xauth  # a real X display for the window tests
  xdotool  # real key, mouse and focus events sent to the window on that display
  dbus-daemon  # a private session bus for the file chooser portal's test
  tzdata locales  # time zones and locale sources for the date tests
  clang-format  # the layout of the C and C++ files against .clang-format
)

step() { printf '\n== %s\n' "$*"; }

install_missing() {  # packages...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  step "installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The cache stays in its default place; paths are made relative to the source root so a fresh clone
# in another folder reuses what the last build compiled (the build keeps absolute paths out of the text
# it compiles too: CMakeLists.txt, tests/CMakeLists.txt). Each compile's outcome is logged for this run
# alone, and each build ends with the run's count of compiles served from the cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
CCACHE_STATSLOG="$(mktemp)"
export CCACHE_STATSLOG
trap 'rm -f "$CCACHE_STATSLOG"' EXIT

configure_and_build() {  # dir, extra cmake arguments...
  local dir="$1"; shift
  step "building $dir"
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs"
  # Counted from the log itself: ccache 4.7 crashes reading an empty one (a build with nothing to compile).
  awk '/^# / { n++ } /^(direct|preprocessed)_cache_hit$/ { hits++ }
       END { if (n) printf "compiler cache, this run so far: %d of %d compiles served (%.1f %%)\n", hits, n, 100 * hits / n }' \
    "$CCACHE_STATSLOG"
}

# The normal build: the game, the tools and, for `test`, the tests and benchmarks. Every option the
# commands rely on is given each time, so a folder configured by the other command cannot keep a stale one.
normal_build() {  # ON|OFF for tests and benchmarks
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALEN_SANITIZE=OFF -DCORVALEN_FUZZ=OFF \
    -DCORVALEN_TESTS="$1" -DCORVALEN_TEST_SHARE=plain -DCORVALEN_BENCH="$1" -DCORVALEN_UNITY=ON
}

# Each libFuzzer target for a bounded time, as many at once as there are cores. Undefined behaviour does
# not stop a fuzzer: each distinct report, and a crash's own summary, is shown above its last lines. A
# memory error or a crash fails the step.
fuzz_one() {  # fuzzer
  local fuzzer="$1" corpus work log status=0
  corpus="$root/fuzz/corpus/$(basename "$fuzzer")"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$work" >"$work.log" 2>&1 || status=$?
  {
    echo "-- $(basename "$fuzzer")$([ $status -ne 0 ] && echo " FAILED (status $status)")"
    awk '/runtime error:|==[0-9]+==ERROR|ERROR: libFuzzer|SUMMARY: / { if (!seen[$0]++) print; next }
         { last[++n % 3] = $0 }
         END { for (i = n - 2; i <= n; i++) if (i > 0) print last[i % 3] }' "$work.log"
  } >"$work.summary"
  cat "$work.summary"
  rm -rf "$work" "$work.log" "$work.summary"
  return $status
}
export -f fuzz_one
export root

case "$mode" in
  deps)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    ;;
  run)
    install_missing "${run_packages[@]}"
    normal_build OFF
    step "running the game"
    exec "$root/build/bin/corvalen" "$@"
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    # The layout first: it takes a second and names the include that breaks a floor, the file or function
    # named for no area and the README floor that drifts.
    step "layout"
    python3 "$root/tools/layers/check_layers.py" --counts "$root"
    # One clang build checks both ways: its test programs run under ASan and UBSan, and its fuzz targets
    # link the same objects.
    configure_and_build build-check -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALEN_SANITIZE=ON -DCORVALEN_FUZZ=ON \
      -DCORVALEN_TESTS=ON -DCORVALEN_TEST_SHARE=checked -DCORVALEN_BENCH=OFF -DCORVALEN_UNITY=ON
    step "tests under ASan and UBSan"
    # The leak checker's record of dynamically loaded libraries' thread-local blocks is not kept: with
    # the GL driver's threads it records a bogus range and its tracer faults at exit.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$root/build-check" -j "$jobs" --output-on-failure --no-tests=error
    step "fuzzing"
    printf '%s\n' "$root"/build-check/bin/*_fuzz | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {}
    # The main suite last: its closing line is the run's verdict.
    normal_build ON
    step "tests"
    ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --no-tests=error
    ;;
  *)
    echo "usage: $0 [run|test|deps] [program arguments]" >&2
    exit 2
    ;;
esac
