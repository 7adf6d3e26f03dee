#!/usr/bin/env bash
# Takes the pictures with the screens' own shot tools, then records the four
# tutorials and their thumbnails into assets/tutorials. Needs a build with tests
# (the shot tools) and Xvfb:  bash tools/tutorial_videos/make-tutorial-videos.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
export QTWEBENGINE_DISABLE_SANDBOX=1
run() { xvfb-run -a -s "-screen 0 1600x1000x24" "$@"; }
mkdir -p "$shots/panel" "$shots/mill" "$shots/files"
run "$build/tests/lathe_walkthrough" "$shots" it light 1280 720
run "$build/tests/lathe_panel_walkthrough" "$shots/panel" it light 1280 720
run "$build/tests/milling_page_shots" "$shots/mill" it light 1280 720
run "$build/tests/panel_files_screenshots" "$shots/files" it light
run "$build/bin/tutorial_videos" "$root/tools/tutorial_videos/tutorials.json" "$shots" "$root/assets/tutorials"
