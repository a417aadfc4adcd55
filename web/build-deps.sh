#!/usr/bin/env bash
# Builds the libraries the page links (zlib, libpng, freetype, SDL2, SDL2_ttf) with emscripten
# as static libraries into PREFIX, from Debian's source packages: the versions the native build links.
#   web/build-deps.sh DEPS_DIR JOBS     (prints the prefix on its last line)
# The prefix is named after the source versions and this script, so a second run reuses it.
set -euo pipefail
deps=$1
jobs=$2
here=$(cd "$(dirname "$0")" && pwd)
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf)

# The newest version of each source package that the mirror still serves; versions the security
# suite lists may be gone from it.
versions=()
sources="$deps/sources"
mkdir -p "$sources"
for package in "${packages[@]}"; do
  found=
  for version in $(apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -Vru); do
    dsc="${package}_${version#*:}.dsc"
    if [ -f "$sources/$dsc" ] ||
       (cd "$sources" && apt-get source --download-only -qq "$package=$version" >/dev/null 2>&1); then
      found=$version
      break
    fi
  done
  [ -n "$found" ] || { echo "no source of $package could be downloaded" >&2; exit 1; }
  versions+=("$package=$found")
done
key=$( { printf '%s\n' "${versions[@]}"; cat "$0" "$here/sdl2-checks.cmake"; } | sha256sum | cut -c1-16)
prefix="$deps/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "building the web libraries: ${versions[*]}" >&2
rm -rf "$prefix" "$deps/work"
mkdir -p "$prefix/include" "$deps/work"
work="$deps/work"
unpack() { # package=version -> the unpacked source folder
  local package=${1%%=*} version=${1#*=}
  dpkg-source --no-check -x "$sources/${package}_${version#*:}.dsc" "$work/$package" >/dev/null 2>&1
  echo "$work/$package"
}
cmake_build() { # source folder, cmake options...
  local source=$1
  shift
  emcmake cmake -S "$source" -B "$source/build-web" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" &&
    cmake --build "$source/build-web" -j "$jobs" && cmake --install "$source/build-web"
}
# zlib's dfsg source lacks the files its CMake wants.
configure_build() { # source folder
  (cd "$1" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
   emmake make install)
}
log="$deps/build.log"
: >"$log"
step() { # name, command...: the command's output goes to the log, shown when it fails
  local name=$1 start=$SECONDS
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "building $name for the browser failed; the whole log is $log" >&2
    exit 1
  fi
  echo "  $name: $((SECONDS - start)) s" >&2
}
zlib=("-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include")

step zlib configure_build "$(unpack "${versions[0]}")"

step libpng cmake_build "$(unpack "${versions[1]}")" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF "${zlib[@]}"

freetype_options=(-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON
  -DFT_REQUIRE_ZLIB=ON "${zlib[@]}")
# The bare reference page (bench/) links FreeType with every driver, as it was measured against before.
freetype_source=$(unpack "${versions[2]}")
step "freetype with every driver" cmake_build "$freetype_source" "${freetype_options[@]}"
mv "$prefix/lib/libfreetype.a" "$prefix/lib/libfreetype-every-driver.a"
rm -rf "$freetype_source/build-web"
# The app's: only the TrueType and CFF drivers (the package's .ttf and .otf faces) with what they use; the
# others' code would be bytes of every first visit.
sed -i -E '/ (t1|t1cid|pfr|t42|winfnt|pcf|bdf)_driver_class |ft_(sdf|bitmap_sdf|svg)_renderer_class/d' \
  "$freetype_source/include/freetype/config/ftmodule.h"
step freetype cmake_build "$freetype_source" "${freetype_options[@]}"

# SDL2's configure checks answered from web/sdl2-checks.cmake where it was recorded for these versions.
sdl2_checks=()
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || true)
if [ "$(head -n 1 "$here/sdl2-checks.cmake")" = "# for: ${versions[3]} emscripten=$emscripten_version" ]; then
  sdl2_checks=(-C "$here/sdl2-checks.cmake")
fi
# Video, render, events, timers and the rest the app uses; no sound, joysticks, haptics or sensors.
step SDL2 cmake_build "$(unpack "${versions[3]}")" "${sdl2_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF

step SDL2_ttf cmake_build "$(unpack "${versions[4]}")" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

# The JSON headers come from the native package; the sysroot keeps the host's /usr/include out of reach.
cp -r /usr/include/nlohmann "$prefix/include/"
rm -rf "$work"
touch "$prefix/.complete"
# Libraries of other versions or settings are never used again.
find "$deps" -mindepth 1 -maxdepth 1 -type d ! -name sources ! -name "$key" -exec rm -rf {} +
echo "$prefix"
