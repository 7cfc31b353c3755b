#!/usr/bin/env bash
# scripts/check-layers passes on the tree as it is and fails on each kind of breach
# planted in a copy of it.
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for d in host platform SYSTEM OBJECT COMMON_TASK adv sim battle screens scenes talvin_main.cpp; do
    [ -e "$top/$d" ] && cp -r "$top/$d" "$work/tree/"
  done
}

expect() {  # expect STATUS WHAT
  "$top/scripts/check-layers" "$work/tree" >"$work/out" 2>&1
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

for breach in \
  'OBJECT/object.cpp|#include "adv/adv_scene.h"|a graphics manager includes a scene' \
  'SYSTEM/task_manager.cpp|#include "OBJECT/object.h"|the core includes a graphics manager' \
  'COMMON_TASK/window.cpp|#include "SYSTEM/driver/driver.h"|a widget includes the driver' \
  'SYSTEM/driver/system_scene.cpp|#include "scenes/scene_table.h"|the driver includes the scene table' \
  'platform/AppLog.cpp|#include "SYSTEM/system.h"|the platform includes the core' \
  'SYSTEM/system_words.cpp|#include <SDL.h>|the core includes SDL' \
  'adv/adv_scene.cpp|#include <unistd.h>|a scene includes a POSIX header' \
  'OBJECT/render.cpp|#include <libavcodec/avcodec.h>|a graphics manager includes FFmpeg' \
  'COMMON_TASK/glyph_draw.cpp|#  include <ft2build.h>|a widget includes FreeType' \
  'battle/rules/battle_rules.cpp|#include "OBJECT/object.h"|the battle rules include a graphics manager' \
  'SYSTEM/world/system_chara.cpp|#include "battle/rules/battle_rules.h"|the core includes the battle rules' \
  'SYSTEM/world/system_world_setup.cpp|#include "SYSTEM/system_savedata.h"|the world model includes the save code' \
  'screens/saveload/saveload_window.cpp|#include "adv/adv_scene.h"|the save/load window includes the story scene that links it' \
  'adv/adv_interpreter.cpp|#include "adv/adv_scene.h"|the story interpreter includes its scene' \
  'screens/title/title.cpp|#include "sim/map_scene.h"|a screen includes the map scene' \
  'sim/shared/sim_shared_ops.cpp|#include "sim/map_scene.h"|the shared map scripts include the map scene'; do
  IFS='|' read -r file line what <<<"$breach"
  copy
  plant "$file" "$line"
  expect 1 "$what"
done

exit $failed
