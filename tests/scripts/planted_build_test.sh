#!/usr/bin/env bash
# A rule the compiler holds: a file built with the project's flags builds as it is
# (CLEAN_TARGET) and fails to once the breach is planted in it (PLANTED_TARGET), each
# PATTERN naming an error the failed build must show. The targets are ones of
# tests/CMakeLists.txt that nothing else builds.
#   planted_build_test.sh BUILD_DIR CLEAN_TARGET PLANTED_TARGET PATTERN...
set -uo pipefail
build=$1 clean=$2 planted=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
if cmake --build "$build" --target "$clean" > "$work/clean.log" 2>&1; then
  echo "ok: $clean builds"
else
  echo "FAIL: $clean does not build"
  cat "$work/clean.log"
  failed=1
fi
if cmake --build "$build" --target "$planted" > "$work/planted.log" 2>&1; then
  echo "FAIL: the breach planted in $planted does not fail the build"
  cat "$work/planted.log"
  failed=1
else
  for pattern in "$@"; do
    if grep -q "$pattern" "$work/planted.log"; then
      echo "ok: $planted fails the build with /$pattern/"
    else
      echo "FAIL: $planted failed to build, but without /$pattern/"
      cat "$work/planted.log"
      failed=1
    fi
  done
fi
exit $failed
