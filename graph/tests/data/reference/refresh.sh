#!/bin/sh
# Redraws the reference pictures of whole graphs from the current drawing
# code into this folder. Look at each picture before committing it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
# The fonts the tests are pinned to, as ctest sets them.
FONTCONFIG_FILE="$root/platform/testing/fonts.conf" TAMRIX_REFRESH_GRAPH_REFERENCES=1 "$root/build/dev/graph/tests/graph_tests" --gtest_filter='Graphs/GraphReference.*'
ls -l "$here"/*.png
