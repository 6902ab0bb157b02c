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

# The manual pages name the paths the package installs, and no others (a
# page made for the prefix the build was configured with would not).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for page in "$unpacked"/usr/share/man/man*/*.gz; do
  [ -L "$page" ] && continue
  for path in $(zcat "$page" | grep -oE '(^|[[:space:](])/[^[:space:](),]+' | sed -E 's/^[[:space:](]//; s/[.]+$//'); do
    if [ ! -e "$unpacked$path" ]; then
      echo "package: ${page#"$unpacked"} names $path, which the package does not install" >&2
      exit 1
    fi
  done
done

# The README names every library the package depends on.
for library in $(dpkg-deb -f "$deb" Depends | sed -E 's/ *\([^)]*\)//g; s/[,|]/ /g'); do
  if ! grep -qF "\`$library\`" "$top/README.md"; then
    echo "package: it depends on $library, which the README's Install and package does not name" >&2
    exit 1
  fi
done
echo "package: $deb"
