// Runs the story interpreter over arbitrary unscrambled script bytes, against the
// recording toolkit and scene services of the tests. The first input byte sets how the message
// window, the choice list and the dialogs answer; the second is a resume count.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_interpreter.h"
#include "host/os/dialog.h"
#include "platform/AppLog.h"
#include "platform/Hooks.h"
#include "tests/SYSTEM/fake_sound.h"
#include "tests/adv/adv_fakes.h"

namespace {

// A per-user folder too long for the log path turns file logging off, so the
// fuzzer writes no log file; the lines go to a sink that drops them.
bool LongUserFolder(char* out, size_t cap) {
  std::memset(out, 'u', cap - 1);
  out[cap - 1] = '\0';
  return true;
}

host::dialog::RecordBackend g_boxes;  // a jump's failed load shows boxes

void Setup() {
  host::dialog::set_backend(&g_boxes);
  Platform_Hooks().get_user_folder = LongUserFolder;
  CAppLog::SetDebugSink(CAppLog::DiscardDebugOutput);
  CAppLog::ClearFile();
}

constexpr int kSteps = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const int16_t resume = data[1];
  data += 2;
  size -= 2;
  if (size > SCRIPT_BUFFER_SIZE) size = SCRIPT_BUFFER_SIZE;

  g_System.~GameSystem();
  new (&g_System) GameSystem();
  Task_DestroyAll();
  Task_Reset();
  Task_Init();
  Fake_Reset();
  // The sound commands play through a sound library that records its calls.
  CallTrace_Reset();
  FakeSound::Install();
  g_boxes.clear();
  AdvFake& fake = Fake();
  fake.paused = mode & 1;
  fake.idle = (mode >> 1) & 1;
  fake.choice_result = static_cast<int16_t>((mode >> 2) & 7);  // 0 to 7: also rows that do not exist
  fake.save_window_closing = true;

  AdvInterpreter& r = g_AdvInterpreter;
  Adv_ClearInterpreter(&r);
  r.window_shown = 1;
  std::memcpy(r.script, data, size);
  r.size = static_cast<uint32_t>(size);
  r.current_script = static_cast<int16_t>(mode & 0x0F);
  Adv_ResetInterpreter();
  if (mode & 0x80) Adv_StartSkip();
  if (resume > 0) Adv_SeekResumePoint(resume);

  // The yes/no dialog answers as soon as it has opened.
  const int16_t answer = static_cast<int16_t>(((mode >> 5) & 3) - 1);
  for (int i = 0; i < kSteps && !Adv_IsScriptEnded(); ++i) {
    if (fake.dialog_opens != 0) fake.dialog_result = answer;
    Task_RunAll();
    Adv_StepInterpreter(&r);
    if (r.state == ADV_STATE_CLICK) Adv_ClickAdvance();
    if (i % 7 == 6) Adv_EffectDone();
  }
  return 0;
}
