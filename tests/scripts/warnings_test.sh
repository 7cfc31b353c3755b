#!/usr/bin/env bash
# A warning fails the build: the file beside this one builds with the project's flags
# as it is, and fails to once a warning is planted in it (the two targets of
# tests/CMakeLists.txt that nothing else builds).
#   warnings_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
if cmake --build "$build" --target talvin_warning_clean > "$work/clean.log" 2>&1; then
  echo "ok: the file without the warning builds"
else
  echo "FAIL: the file without the warning does not build"
  cat "$work/clean.log"
  failed=1
fi
if cmake --build "$build" --target talvin_warning_planted > "$work/planted.log" 2>&1; then
  echo "FAIL: the planted warning does not fail the build"
  cat "$work/planted.log"
  failed=1
elif grep -q 'error: unused variable.*\[-Werror' "$work/planted.log"; then
  echo "ok: the planted warning fails the build"
else
  echo "FAIL: the build failed, but not on the planted warning as an error"
  cat "$work/planted.log"
  failed=1
fi
exit $failed
