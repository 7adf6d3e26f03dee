#!/usr/bin/env bash
# Takes the frames from the running application (each road from a fresh
# home), then records the tutorials and their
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
# The mill CAD/CAM road in the whole application, as its end-to-end walk
# plays it: the plate drawn in the mill's CAD/CAM mode, its program
# generated, handed to the machine and cut, with a frame of the cut every 3.5 s.
DORVILEX_MFLOW_SHOTS="$shots/mill_cadcam" DORVILEX_MFLOW_LANG=it DORVILEX_MFLOW_THEME=light \
  DORVILEX_MFLOW_FRAMES=3500 GTEST_FILTER='-*Heidenhain*' "$root/scripts/with-xvfb" "$build/tests/mill_cam_e2e_tests"
run "$build/bin/tutorial_videos" "$root/tools/tutorial_videos/tutorials.json" "$shots" "$root/assets/tutorials" ${2:+"$2"}
