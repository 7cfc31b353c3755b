// The strategy map's own data from arbitrary bytes, on a map scene entered as a scene
// switch enters it (a new game, no table files, no pictures): a map script (archive
// 07, scrambled as the archive holds it) started through Sim_Start and run frame by
// frame, or an event list (archive 09) loaded as the stage's list and passed over;
// the start or the pass comes again at a frame the input names.
//
// Input: a mode byte (bit 0: 0 a map script, 1 an event list; bits 1-2 the start
// flags; bit 3 skip mode; bits 4-7 the frame of a second start or pass), then the
// archive entry.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "fuzz/fuzz_rig.h"
#include "sim/map_events.h"
#include "sim/map_scene.h"
#include "sim/sim_script.h"

namespace {

constexpr int kFrames = 150;
constexpr int kScriptArchive = 7;
constexpr int kEventArchive = 9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_rig::SetUpDrawingTarget("map-script");
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const fuzz_rig::InPrivateFolder here;
  const bool events = mode & 1;
  const std::vector<fuzz_rig::Bytes> entry{fuzz_rig::Bytes(data + 1, data + size)}, none;
  fuzz_rig::WriteArchive(kScriptArchive, events ? none : entry);
  fuzz_rig::WriteArchive(kEventArchive, events ? entry : none);

  fuzz_rig::StartDrawnInput();
  System_SetDifficulty(0);
  System_ResetGameState();
  Window_InitAll();
  Digit_LoadFonts();
  Dialog_Reset();
  Sound_InitWords();
  System_SetSkipMode((mode >> 3) & 1);
  g_System.scene = SCENE_MAP;
  Map_SceneEntry();
  MapScene* s = Map_GetScene();
  if (!s) std::abort();

  const int16_t flags = static_cast<int16_t>((mode >> 1) & 3);
  const int again = 16 * (mode >> 4);
  if (events) s->event_list_counts[0] = MapEvent_LoadList(0, MapEvent_GetList(s, 0));
  for (int f = 0; f < kFrames; ++f) {
    if (f == 0 || f == again) {
      if (events)
        MapEvent_RunLists(s);
      else
        Sim_Start(s, 0, flags);
    }
    Task_RunAll();
    Sim_TakeDone(s);
  }
  System_SetSkipMode(0);
  Task_DestroyAll();
  return 0;
}
