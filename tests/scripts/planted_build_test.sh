#!/usr/bin/env bash
# A rule the compiler holds: a file built with the project's flags builds as it is
# (CLEAN_TARGET) and fails to once the breach is planted in it (PLANTED_TARGET), each
# PATTERN naming an error the failed build must show. The targets are ones of
# tests/CMakeLists.txt that nothing else builds.
#   planted_build_test.sh [--werror-of SOURCE] BUILD_DIR CLEAN_TARGET PLANTED_TARGET PATTERN...
# A breach that is only a warning fails the build only where warnings are errors: the
# presets make them so, a tree configured without them (a plain `cmake -S . -B b`, a
# packager's flags, or --compile-no-warning-as-error) does not. With --werror-of the
# test reads whether they are from the command SOURCE compiles with
# (compile_commands.json), as the build runs it, and where they are not it is skipped
# with exit 77, which CTest reports as skipped with the line printed here.
set -uo pipefail
werror_of=""
if [ "${1:-}" = "--werror-of" ]; then
  werror_of=$2
  shift 2
fi
build=$1 clean=$2 planted=$3
shift 3
if [ -n "$werror_of" ]; then
  commands="$build/compile_commands.json"
  if [ ! -f "$commands" ]; then
    echo "FAIL: no $commands to tell whether warnings are errors in this tree"
    exit 1
  fi
  command_line=$(grep -F -- "$werror_of" "$commands" | head -n 1)
  if [ -z "$command_line" ]; then
    echo "FAIL: the command of $werror_of is not in $commands"
    exit 1
  fi
  if ! grep -q -- ' -Werror\( \|$\)' <<< "$command_line"; then
    echo "skipped: warnings are not errors in this tree (its compile commands have no -Werror; the presets set CMAKE_COMPILE_WARNING_AS_ERROR)"
    exit 77
  fi
fi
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
