#!/usr/bin/env bash
# Runs an operator's first month on the real program under a virtual X display (Xvfb) and keeps a
# picture of every window it passes, for a person to look at:
#   bash scripts/tour.sh [FOLDER]
# FOLDER (default build/tour) receives NN-name.png for each window in the order they came, NN-name.txt
# beside each (title, default button, Tab order), indice.png with all of them on one sheet, the
# program folder the road used (programa/) and the files it wrote (salidas/). Exits 1 when a check
# of the road failed (each failure is printed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target q47tour
folder=$(realpath -m "${1:-$build/tour}")
mkdir -p "$folder"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
status=0
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/q47tour" "$folder" || status=$?
rm -f "$folder/indice.png"
shopt -s nullglob
pictures=("$folder"/[0-9][0-9]-*.png)
if [ ${#pictures[@]} -gt 0 ]; then
  /usr/bin/montage -font DejaVu-Sans -label '%t' -pointsize 11 -geometry '360x280>+6+6' -tile 6x "${pictures[@]}" "$folder/indice.png"
fi
echo "Pictures in $folder"
exit $status
