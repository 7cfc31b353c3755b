#!/usr/bin/env bash
# A warning fails the build: the file beside this one builds with the project's flags
# as it is, and fails to once a warning is planted in it (the two targets of
# tests/CMakeLists.txt that nothing else builds). Warnings are errors in the presets;
# a tree configured without them (a plain `cmake -S . -B b`, a packager's flags, or
# --compile-no-warning-as-error) skips the test with exit 77, which CTest reports as
# skipped with the line printed here. Whether they are errors is read from the command
# the planted file compiles with (compile_commands.json), as the build runs it.
#   warnings_test.sh BUILD_DIR
set -uo pipefail
build=$1
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "FAIL: no $commands to tell whether warnings are errors in this tree"
  exit 1
fi
planted=$(grep -- '-DTALVIN_PLANT_WARNING.*planted_warning\.cpp' "$commands")
if [ -z "$planted" ]; then
  echo "FAIL: the planted file's command is not in $commands"
  exit 1
fi
if ! grep -q -- ' -Werror\( \|$\)' <<< "$planted"; then
  echo "skipped: warnings are not errors in this tree (its compile commands have no -Werror; the presets set CMAKE_COMPILE_WARNING_AS_ERROR)"
  exit 77
fi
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
