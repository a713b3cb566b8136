#!/usr/bin/env bash
# Installs the build tree under a scratch root with the prefix a distribution uses, the way
# a user runs `cmake --install`. Starts from an empty root so no file survives a rename.
# usage: stage.sh CMAKE BUILD_DIR STAGE_DIR
set -euo pipefail
cmake=$1 build=$2 stage=$3

rm -rf "$stage"
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr
