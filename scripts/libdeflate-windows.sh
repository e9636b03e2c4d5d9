#!/usr/bin/env bash
# Cross-builds libdeflate's inflater as a static library for the Windows programs, from
# Debian's own source tarball of the version Debian 12 packages (libdeflate-dev 1.14-1),
# checked against the hash that Debian's signed source description gives for it. Nothing
# else is fetched: a different file, another address or a hash that does not match stops
# the build. Everything stays below the given build folder:
#   scripts/libdeflate-windows.sh BUILD_DIR
# leaves BUILD_DIR/libdeflate/include/libdeflate.h and BUILD_DIR/libdeflate/lib/libdeflate.a,
# and prints that folder. A second run with the library there does nothing.
# Debian's one patch of 1.14 concerns 32-bit ARM only; it is not applied.
set -euo pipefail
[ $# = 1 ] || { echo "usage: scripts/libdeflate-windows.sh BUILD_DIR" >&2; exit 2; }
version=1.14
url="https://deb.debian.org/debian/pool/main/libd/libdeflate/libdeflate_$version.orig.tar.gz"
sha256=89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac
out="$1/libdeflate"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -f "$out/lib/libdeflate.a" ] && [ -f "$out/include/libdeflate.h" ] && [ "$(cat "$out/version" 2>/dev/null)" = "$version" ]; then
  echo "$out"
  exit 0
fi
tarball="$out/libdeflate_$version.orig.tar.gz"
if [ ! -f "$tarball" ] || ! echo "$sha256  $tarball" | sha256sum -c --status; then
  rm -f "$tarball" "$tarball.part"
  if command -v curl >/dev/null; then
    curl -fsSL --proto '=https' -o "$tarball.part" "$url" >&2
  elif command -v wget >/dev/null; then
    wget -q --https-only -O "$tarball.part" "$url" >&2
  else
    echo "libdeflate-windows.sh: neither curl nor wget to fetch $url" >&2
    exit 1
  fi
  if ! echo "$sha256  $tarball.part" | sha256sum -c --status; then
    echo "libdeflate-windows.sh: $url does not have the SHA-256 $sha256; refused" >&2
    rm -f "$tarball.part"
    exit 1
  fi
  mv "$tarball.part" "$tarball"
fi
source_dir="$out/libdeflate-$version"
rm -rf "$source_dir" "$out/lib" "$out/include" "$out/version"
tar -xzf "$tarball" -C "$out"
# The inflater alone: no compression (packing on Windows stays with zlib) and no gzip or
# zlib wrappers, which the program checks itself. The compiler's name ends in -posix, from
# which the Makefile cannot derive the archiver's: both are named.
make -s -C "$source_dir" -j2 CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
  DECOMPRESSION_ONLY=1 DISABLE_GZIP=1 DISABLE_ZLIB=1 libdeflatestatic.lib >&2
mkdir -p "$out/lib" "$out/include"
cp "$source_dir/libdeflatestatic.lib" "$out/lib/libdeflate.a"
cp "$source_dir/libdeflate.h" "$out/include/"
cp "$source_dir/COPYING" "$out/COPYING"
echo "$version" >"$out/version"
echo "$out"
