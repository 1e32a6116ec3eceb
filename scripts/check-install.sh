#!/usr/bin/env bash
# What `cmake --install` puts under a prefix, from a tree already built (no build of its own):
# the programs in bin/, the demo's sources and its packed content in share/, and the installed
# demo driver running the whole launch from there (it finds the player beside it and the
# content under share/). With --deb, also the Debian package `cpack -G DEB` makes, and the
# dependencies it names.
# Usage: scripts/check-install.sh [--deb] [preset]   (default preset: release; CI runs it after the release build)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=false
if [[ "${1:-}" == "--deb" ]]; then
  deb=true
  shift
fi
build="build/${1:-release}"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
missing=0
for file in bin/ashen-client bin/ashen-content bin/ashen-pack-bundles bin/ashen-test-servers bin/ashen-game-server \
  bin/ashen-demo share/ashen-crowns/demo/demo.pb share/ashen-crowns/demo/content/config.json \
  share/ashen-crowns/demo/update/version.txt share/ashen-crowns/demo/bundles/Assets/BundleResources/LDt/Init.bytes \
  share/ashen-crowns/demo-content/version.txt share/ashen-crowns/demo-content/Bundles/Android/ldt; do
  if [[ ! -e "$prefix/$file" ]]; then
    echo "check-install: $file is not installed" >&2
    missing=$((missing + 1))
  fi
done
((missing == 0)) || exit 1
"$prefix/bin/ashen-client" --version >/dev/null
# Away from the build tree, so that nothing but the installed files can serve the run.
(cd "$prefix" && ./bin/ashen-demo --fast --timeout 20 >"$prefix/demo.txt" 2>&1) || {
  tail -n 30 "$prefix/demo.txt" >&2
  echo "check-install: the installed demo driver failed" >&2
  exit 1
}

if $deb; then
  (cd "$build" && cpack -G DEB >/dev/null)
  package=$(ls -t "$build"/ashen-crowns_*.deb | head -n 1)
  depends=$(dpkg-deb -f "$package" Depends)
  for library in libcurl libprotobuf libsdl2 libzip libegl-mesa0; do
    if [[ $depends != *"$library"* ]]; then
      echo "check-install: $package does not depend on $library (Depends: $depends)" >&2
      exit 1
    fi
  done
  echo "check-install: $package, Depends: $depends"
fi
echo "check-install: $build installs the player, the tools and the demo content"
