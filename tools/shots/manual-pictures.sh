#!/usr/bin/env bash
# Takes the user manual's pictures again from the running application, each
# tool from a fresh home of its own, in the manual's language (Italian) and
# the light theme, then packs them into assets/manual_images; with "dark" the
# same pictures in the dark theme, into assets/manual_images/dark (the set the
# manual shows on its dark page):
#
#   tools/shots/manual-pictures.sh [build-dir] [shots-dir] [images-dir] [light|dark]
#
# The build must have DORVILEX_BUILD_DEV_TOOLS=ON. pngquant (Debian's), when
# present, brings each picture well under the 200 KB a shipped picture may
# weigh; without it the pictures are written as Qt saves them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
shots="${2:-$(mktemp -d)}"
tests="$build/tests"
theme="${4:-light}"

# Three at a time, as the machine is shared.
run() {
  local dir="$1" tool="$2"
  shift 2
  mkdir -p "$shots/$dir"
  "$root/scripts/with-xvfb" "$tests/$tool" "$shots/$dir" it "$theme" "$@" >"$shots/$dir.log" 2>&1 ||
    echo "$tool ended with $? (its pictures so far are kept; see $shots/$dir.log)"
}
run manual_pictures manual_pictures &
run lathe_walkthrough lathe_walkthrough &
run lathe_panel_walkthrough lathe_panel_walkthrough &
wait
run lathe_measure lathe_walkthrough 1280 720 measure &
run cad_sketch_shots cad_sketch_shots &
run offsets_walkthrough offsets_walkthrough &
wait
run account_screenshots account_screenshots &
run projects_screenshots projects_screenshots &
run codes_screenshots codes_screenshots &
wait
run calculators_screenshots calculators_screenshots &
run lathe_wizard_shots lathe_wizard_shots &
run printer_screen_shots printer_screen_shots &
wait
run cloud_shots cloud_shots

if [ "$theme" = dark ]; then
  images="${3:-$root/assets/manual_images/dark}"
else
  images="${3:-$root/assets/manual_images}"
fi
"$tests/manual_pictures" pack "$shots" "$images" "$theme"
if command -v pngquant >/dev/null; then
  for f in "$images"/immagine*.png; do
    pngquant --force --skip-if-larger --quality 70-95 --output "$f" -- "$f" || true
  done
fi
ls -l "$images"
