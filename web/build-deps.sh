#!/usr/bin/env bash
# Builds the libraries the page links (zlib, libpng, freetype, SDL2, SDL2_ttf, SDL2_image) with emscripten
# as static libraries into PREFIX, from Debian's source packages: the versions the native build links.
#   web/build-deps.sh DEPS_DIR JOBS     (prints the prefix on its last line)
# The prefix is named after the source versions and this script, so a second run reuses it.
set -euo pipefail
deps=$1
jobs=$2
here=$(cd "$(dirname "$0")" && pwd)
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-image)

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
key=$( { printf '%s\n' "${versions[@]}"; cat "$0"; } | sha256sum | cut -c1-16)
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
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  cmake --build "$source/build-web" -j "$jobs" >/dev/null
  cmake --install "$source/build-web" >/dev/null
}
zlib=("-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include")

# zlib's dfsg source lacks the files its CMake wants.
source=$(unpack "${versions[0]}")
(cd "$source" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
 emmake make -j "$jobs" libz.a >/dev/null && emmake make install >/dev/null)

source=$(unpack "${versions[1]}")
cmake_build "$source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF "${zlib[@]}"

source=$(unpack "${versions[2]}")
cmake_build "$source" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "${zlib[@]}"

source=$(unpack "${versions[3]}")
cmake_build "$source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON

source=$(unpack "${versions[4]}")
cmake_build "$source" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

# PNG alone, through libpng as on the desktop.
source=$(unpack "${versions[5]}")
cmake_build "$source" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" "${zlib[@]}"

# The JSON headers come from the native package; the sysroot keeps the host's /usr/include out of reach.
cp -r /usr/include/nlohmann "$prefix/include/"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
