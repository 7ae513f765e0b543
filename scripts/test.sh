#!/usr/bin/env bash
# Installs what is missing, configures (compiler warnings are errors), builds and runs every test.
# JOBS=N limits parallelism; BUILD_DIR chooses the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan instead (README,
# "Sanitizer build").
if [ "${SANITIZE:-0}" = 1 ]; then
  build="${BUILD_DIR:-$root/build-asan}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ47_WERROR=ON -DQ47_SANITIZE=ON
else
  build="${BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQ47_WERROR=ON
fi
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
cd "$build"
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" "$@"
