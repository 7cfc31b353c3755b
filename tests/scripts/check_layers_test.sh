#!/usr/bin/env bash
# scripts/check-layers passes on the tree as it is and fails on each kind of breach
# planted in a copy of it; the libraries are those the build tree configured.
#   check_layers_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
top=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for d in cmake tools host platform SYSTEM OBJECT COMMON_TASK adv sim battle screens scenes talvin_main.cpp; do
    [ -e "$top/$d" ] && cp -r "$top/$d" "$work/tree/"
  done
}

expect() {  # expect STATUS WHAT
  "$top/scripts/check-layers" "$build" "$work/tree" >"$work/out" 2>&1
  local got=$?
  if [ "$got" -ne "$1" ]; then
    echo "FAIL: $2: status $got, expected $1"
    cat "$work/out"
    failed=1
  else
    echo "ok: $2"
  fi
}

plant() {  # plant FILE LINE: the include goes in after the first line
  sed -i "1a $2" "$work/tree/$1"
}

copy
expect 0 "the tree as it is"

# Breaches of the floors, includes of a library that the includer's does not link (1),
# and includes along a link path, directly or through another library, or through a
# seam (0).
for row in \
  '1|OBJECT/object.cpp|#include "adv/adv_scene.h"|a graphics manager includes a scene' \
  '1|SYSTEM/task_manager.cpp|#include "OBJECT/object.h"|the core includes a graphics manager' \
  '1|COMMON_TASK/window.cpp|#include "SYSTEM/driver/driver.h"|a widget includes the driver' \
  '1|SYSTEM/driver/system_scene.cpp|#include "scenes/scene_table.h"|the driver includes the scene table' \
  '1|platform/AppLog.cpp|#include "SYSTEM/system.h"|the platform includes the core' \
  '1|SYSTEM/system_words.cpp|#include <SDL.h>|the core includes SDL' \
  '1|adv/adv_scene.cpp|#include <unistd.h>|a scene includes a POSIX header' \
  '1|OBJECT/render.cpp|#include <libavcodec/avcodec.h>|a graphics manager includes FFmpeg' \
  '1|COMMON_TASK/glyph_draw.cpp|#  include <ft2build.h>|a widget includes FreeType' \
  '1|battle/rules/battle_rules.cpp|#include "OBJECT/object.h"|the battle rules include a graphics manager' \
  '1|SYSTEM/world/system_chara.cpp|#include "battle/rules/battle_rules.h"|the core includes the battle rules' \
  '1|SYSTEM/world/system_world_setup.cpp|#include "SYSTEM/system_savedata.h"|the world model includes the save code' \
  '1|battle/rules/battle_damage.cpp|#include "SYSTEM/system_savedata.h"|the battle rules include core code past their seam' \
  '1|screens/saveload/saveload_window.cpp|#include "adv/adv_scene.h"|the save/load window includes the story scene that links it' \
  '1|adv/adv_interpreter.cpp|#include "adv/adv_scene.h"|the story interpreter includes its scene' \
  '1|adv/adv_interpreter.cpp|#include "screens/saveload/saveload_window.h"|the story interpreter includes a screen it does not link' \
  '1|screens/title/title.cpp|#include "sim/map_scene.h"|a screen includes the map scene' \
  '1|sim/shared/sim_shared_ops.cpp|#include "sim/map_scene.h"|the shared map scripts include the map scene' \
  '1|adv/ending/ending_scene.cpp|#include "battle/battle_scene.h"|the ending includes the battle, which it does not link' \
  '0|sim/map_scene.cpp|#include "adv/adv_scene.h"|the map includes the story scene, which it links' \
  '0|screens/extras/music_room.cpp|#include "screens/saveload/saveload_window.h"|the music room includes the save/load window, which the story scene it links links' \
  '0|adv/adv_commands.cpp|#include "COMMON_TASK/dialog.h"|the story interpreter includes the toolkit through its seam' \
  '1|tools/demo/pictures_map.cpp|#include "sim/map_scene.h"|a tool includes a scene'"'"'s code' \
  '1|tools/script/script_asm.cpp|#include "SYSTEM/task_manager.h"|a tool includes the core, which it does not link' \
  '1|tools/demo/pictures_battle_hud.cpp|#include "battle/battle_hud.h"|a tool includes the HUD'"'"'s code for its pictures (they stand in battle/battle_art.h)' \
  '1|tools/common/table_files.h|#include "SYSTEM/world/system_tables.h"|a tool includes the core'"'"'s tables for their records (they stand in SYSTEM/world/table_format.h)' \
  '0|tools/demo/pictures_map.cpp|#include "sim/menu/map_menu_help_art.h"|a tool includes an art header' \
  '0|tools/demo/pictures_map.cpp|#include "SYSTEM/task_manager.h"|a tool includes the core, which it links'; do
  IFS='|' read -r status file line what <<<"$row"
  copy
  plant "$file" "$line"
  expect "$status" "$what"
done

# Include cycles between scene libraries that neither link the other: each half is
# reported on its own line.
for cycle in \
  'adv/adv_scene.cpp|#include "battle/battle_scene.h"|battle/battle_scene.cpp|#include "adv/adv_scene.h"|the story scene and the battle' \
  'screens/squad/squad_edit.cpp|#include "screens/skill/skill_screen.h"|screens/skill/skill_screen.cpp|#include "screens/squad/squad_edit.h"|the squad screen and the skill screen' \
  'screens/title/title.cpp|#include "screens/extras/music_room.h"|screens/extras/music_room.cpp|#include "screens/title/title.h"|the title and the music room'; do
  IFS='|' read -r file1 line1 file2 line2 what <<<"$cycle"
  copy
  plant "$file1" "$line1"
  plant "$file2" "$line2"
  expect 1 "an include cycle: $what"
  for file in "$file1" "$file2"; do
    grep -q "^check-layers: $file:2: " "$work/out" || {
      echo "FAIL: an include cycle: $what: $file's include is not reported"
      cat "$work/out"
      failed=1
    }
  done
done

# The rules come from cmake/layers.txt: a seam taken out of it fails the includes it
# let through, and a row that no include needs any more fails.
for row in \
  '/^seam talvin_adv talvin_ui$/d|adv/adv_commands.cpp:[0-9]*: COMMON_TASK/|the story interpreter'"'"'s seam taken out' \
  '$a seam talvin_ending talvin_battle_scene|seam talvin_ending talvin_battle_scene: no include needs it|a seam that no include needs' \
  '$a seam talvin_ending talvin_nowhere|seam talvin_ending talvin_nowhere: no library of that name|a seam naming no library'; do
  IFS='|' read -r edit report what <<<"$row"
  copy
  sed -i "$edit" "$work/tree/cmake/layers.txt"
  expect 1 "$what"
  grep -q "^check-layers: .*$report" "$work/out" || {
    echo "FAIL: $what: the report does not say: $report"
    cat "$work/out"
    failed=1
  }
done

# A header no library holds: no source of its name beside it, listed by none.
copy
printf '#pragma once\n' > "$work/tree/adv/adv_stray.h"
expect 1 "a header that no library holds"

exit $failed
