#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in a program folder:
#   bash scripts/run.sh [FOLDER [ARGUMENTS...]]
# FOLDER defaults to "q47win" under the user's data directory and is created when missing; the
# arguments go to the program (for example /r to repair the database).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target q47win
folder="${1:-}"
[ $# -gt 0 ] && shift
[ -n "$folder" ] || folder="${XDG_DATA_HOME:-$HOME/.local/share}/q47win"
mkdir -p "$folder"
cd "$folder"
exec "$build/bin/q47win" "$@"
