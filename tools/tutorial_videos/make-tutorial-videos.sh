#!/usr/bin/env bash
# Takes the frames from the running application (each road from a fresh home)
# and the screens' own shot tools, then records the tutorials and their
# thumbnails into assets/tutorials. Needs a build with the developer tools
# and Xvfb:  bash tools/tutorial_videos/make-tutorial-videos.sh [build-dir] [video]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
export QTWEBENGINE_DISABLE_SANDBOX=1
run() { xvfb-run -a -s "-screen 0 1600x1000x24" "$@"; }
for road in first alarm; do
  run "$build/tests/tutorial_lathe_frames" "$shots" it light 1280 720 "$road"
done
# The lathe CAD/CAM road: the drawing editor's part posted and cut on the lathe.
run "$build/tests/tutorial_lathe_frames" "$shots" it light 1280 720 cadcam
run "$build/tests/tutorial_mill_frames" "$shots" it light 1280 720
run "$build/tests/tutorial_printer_frames" "$shots" it light 1280 720
for tool in lathe_cad_draw_shots lathe_cad_panel_shots milling_cad_shots milling_cam_shots; do
  mkdir -p "$shots/$tool"
  run "$build/tests/$tool" "$shots/$tool" it light
done
run "$build/bin/tutorial_videos" "$root/tools/tutorial_videos/tutorials.json" "$shots" "$root/assets/tutorials" ${2:+"$2"}
