// A battle animation script (archive 06) from arbitrary bytes, played by the real
// animation engine on the graphics managers, with the battle lines it shows and the
// voice numbers it plays (archives 08 and 12, one archive pair from the input for
// both): queued on two channels, run frame by frame with the signals taken, shifted,
// replayed and stopped, then every channel stopped. The pictures it names are
// missing, as a damaged archive 01 would leave them.
//
// Input: a mode byte (bit 0 the hold flag, bits 1-3 the second channel's start
// frame, bits 4-7 the frame of the replay), a u16 script length, the script entry,
// then the lines' archive pair (u16 index length, index bytes, data bytes).
#include <algorithm>
#include <cstdint>

#include "SYSTEM/task_manager.h"
#include "battle/anime.h"
#include "battle/anime_engine.h"
#include "fuzz/fuzz_rig.h"

namespace {

constexpr int kFrames = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_rig::SetUpDrawingTarget("battle-anime");
  if (size < 3) return 0;
  const uint8_t mode = data[0];
  const fuzz_rig::InPrivateFolder here;
  const size_t script_size = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const uint8_t* script = data + 3;
  fuzz_rig::WriteArchive(6, {fuzz_rig::Bytes(script, script + script_size)});
  for (const int lines : {8, 12})
    fuzz_rig::WriteArchiveFromInput(lines, script + script_size, size - 3 - script_size);

  fuzz_rig::StartDrawnInput();
  Anime_Init(-1, -1);
  Task_RunAll();
  Anime_SetHold(mode & 1);
  const int16_t first = Anime_Play(0, 1, -1, 0.0f, 0.0f, 0.0f);
  int16_t second = -1;
  const int second_at = (mode >> 1) & 7, replay_at = 8 * (mode >> 4);
  for (int f = 0; f < kFrames; ++f) {
    if (f == second_at) second = Anime_Play(0, 2, -1, 40.0f, -20.0f, 5.0f);
    Task_RunAll();
    for (const int16_t ch : {first, second}) {
      if (ch < 0) continue;
      float out[3];
      Anime_PollSignal(ch, out);
      Anime_GetSlotPosition(ch, static_cast<int16_t>(f % 22 - 1), out);
      if (f == replay_at) {
        Anime_Run(ch);
        Anime_Replay(ch);
        const float by[3] = {1.5f, -2.0f, 0.25f};
        Anime_Shift(ch, by);
      }
      Anime_CheckFinished(ch);
    }
    if (f == kFrames - 30 && first >= 0) Anime_Stop(first);
  }
  Anime_StopAll();
  Task_RunAll();
  Task_DestroyAll();
  return 0;
}
