#!/bin/sh
# A checkout where scripts/web.sh never ran has neither the page nor the npm
# packages of this folder: the browser test must then say that it is
# skipped, not fail on a package it cannot find. Its files are run from a
# copy in a folder with no node_modules beside it.
set -eu
node=$1
here=$(dirname "$0")
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$here/page_test.mjs" "$here/page_harness.mjs" "$here/zip_fixture.mjs" "$copy/"
VELMOR_WEB_PAGE="$copy/no-page" "$node" "$copy/page_test.mjs"
