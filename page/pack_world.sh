#!/usr/bin/env bash
# The bundled world as the page loads it: DRIVE/velmor zipped with its files'
# dates (the tiles are numbered by them), with battle.exe standing for the
# battle program linked into the page instead of the desktop's executable,
# and without the files the game writes as it plays (a run on the bundled
# world leaves them in the build).
# Usage: pack_world.sh DRIVE OUT.zip
set -euo pipefail
drive=$1
out=$(realpath -m "$2")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -a "$drive/velmor" "$stage/velmor"
rm -f "$stage/velmor/battle.exe"
find "$stage/velmor" -maxdepth 1 -type f \( -iname passtuff.tmp -o -iname passback.tmp \
  -o -iname tile.lst -o -iname tmpshot2.grh -o -iname hero.rec \) -delete
printf 'The battle program: on the web page its code is part of the page.\r\n' \
  > "$stage/velmor/battle.exe"
mkdir -p "$(dirname "$out")"
rm -f "$out"
(cd "$stage" && zip -q -r -9 "$out" velmor)
