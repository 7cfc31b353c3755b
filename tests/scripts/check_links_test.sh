#!/usr/bin/env bash
# scripts/check-links passes on a configured copy of the tree and fails on each breach
# planted in it, naming the link or the library: a link cycle, a link up the ranks of
# cmake/layers.txt or between two libraries of one rank, and a library of the floors
# that the file does not rank.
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
expect() {  # expect STATUS WHAT [REPORT]: the status, and the line the report holds
  "$top/scripts/check-links" "$work/build" > "$work/out" 2>&1
  local got=$?
  if [ "$got" -ne "$1" ]; then
    echo "FAIL: $2: status $got, expected $1"
    failed=1
  elif [ -n "${3:-}" ] && ! grep -q -- "$3" "$work/out"; then
    echo "FAIL: $2: the report does not say: $3"
    failed=1
  else
    echo "ok: $2"
  fi
  cat "$work/out"
}
keep() { for f in "$@"; do cp "$work/tree/$f" "$work/$(echo "$f" | tr / _).kept"; done; }
restore() { for f in "$@"; do cp "$work/$(echo "$f" | tr / _).kept" "$work/tree/$f"; done; }

files="adv/CMakeLists.txt adv/adv_interpreter.cpp screens/saveload/CMakeLists.txt screens/title/CMakeLists.txt cmake/layers.txt"
keep $files
configure
expect 0 "the tree as it is"

# check-links configures again itself.
echo 'target_link_libraries(talvin_saveload_window PUBLIC talvin_adv_scene)' >> "$work/tree/screens/saveload/CMakeLists.txt"
expect 1 "the save/load window links the story scene, which links it"
grep -q talvin_adv_scene "$work/out" && grep -q talvin_saveload_window "$work/out" ||
  { echo "FAIL: the report does not name the cycle's libraries"; failed=1; }
restore $files

# The story interpreter includes the title and links it: no cycle, and the include has
# a link under it, so only the ranks show it.
sed -i '1a #include "screens/title/title.h"' "$work/tree/adv/adv_interpreter.cpp"
echo 'target_link_libraries(talvin_adv PUBLIC talvin_title_screens)' >> "$work/tree/adv/CMakeLists.txt"
expect 1 "the story interpreter links the title" "talvin_adv links talvin_title_screens, which cmake/layers.txt ranks above it"
restore $files

echo 'target_link_libraries(talvin_title_screens PUBLIC talvin_replay_screens)' >> "$work/tree/screens/title/CMakeLists.txt"
expect 1 "the title links the replay screens, of its rank" "talvin_title_screens links talvin_replay_screens, which cmake/layers.txt ranks beside it"
restore $files

echo 'add_library(talvin_adv_stray STATIC adv_interpreter.cpp)' >> "$work/tree/adv/CMakeLists.txt"
expect 1 "a library of the floors without a rank" "talvin_adv_stray (adv/CMakeLists.txt) is a library of the scene floor that cmake/layers.txt does not rank"
restore $files

# The order is the file's: the map ranked below the story scene fails its link to it.
sed -i 's/^rank talvin_map_scene talvin_battle$/rank talvin_battle/; s/^rank talvin_adv$/rank talvin_adv talvin_map_scene/' "$work/tree/cmake/layers.txt"
expect 1 "the map ranked below the story scene" "talvin_map_scene links talvin_adv_scene, which cmake/layers.txt ranks above it"
restore $files
exit $failed
