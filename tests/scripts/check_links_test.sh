#!/usr/bin/env bash
# scripts/check-links passes on a configured copy of the tree and fails once a link
# cycle is planted in it: the save/load window's library linking the story scene,
# which links it.
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
mkdir "$work/tree"
for entry in "$top"/*; do
  case "$(basename "$entry")" in build*) continue ;; esac
  cp -r "$entry" "$work/tree/"
done
configure() {
  cmake -S "$work/tree" -B "$work/build" -G Ninja -DTALVIN_TESTS=OFF -DTALVIN_BENCH=OFF > "$work/configure.log" 2>&1 || {
    echo "FAIL: the copy does not configure"
    cat "$work/configure.log"
    exit 1
  }
}
expect() {  # expect STATUS WHAT
  "$top/scripts/check-links" "$work/build" > "$work/out" 2>&1
  local got=$?
  if [ "$got" -ne "$1" ]; then
    echo "FAIL: $2: status $got, expected $1"
    failed=1
  else
    echo "ok: $2"
  fi
  cat "$work/out"
}
configure
expect 0 "the tree as it is"
# check-links configures again itself.
echo 'target_link_libraries(talvin_saveload_window PUBLIC talvin_adv_scene)' >> "$work/tree/screens/saveload/CMakeLists.txt"
expect 1 "the save/load window links the story scene, which links it"
grep -q talvin_adv_scene "$work/out" && grep -q talvin_saveload_window "$work/out" ||
  { echo "FAIL: the report does not name the cycle's libraries"; failed=1; }
exit $failed
