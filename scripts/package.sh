#!/usr/bin/env bash
# Builds the Debian package of velmor into build-package/ and checks it
# with lintian. Usage: scripts/package.sh
# Install it with: apt install ./build-package/velmor_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build-package"
"$top/scripts/install-deps.sh" --test

# A build of its own without tests or benchmarks: the package holds only
# what a player needs, built with Debian's hardening flags (stack
# protector, fortified functions, read-only relocations bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_WERROR=ON \
  -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$out" -- -j"$(nproc)"
rm -f "$out"/velmor_*.deb
(cd "$out" && cpack -G DEB)

deb=$(ls "$out"/velmor_*.deb)
# Exit status 2 from lintian means an error in the package; warnings that
# stay are explained in the README (Install and package).
lintian --fail-on error,warning --suppress-tags-from-file "$top/packaging/lintian-accepted" "$deb"
echo "package: $deb"
