// The program entry: platform and game start-up in their fixed order, the main loop
// that calls the system object's loop function once per pass, and the teardown.
// A headless run (host/os/headless.h) also drives the virtual clock, the scripted
// input and the frame dumps from here, around each pass.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OBJECT/gfx_device.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/world/system_game_state.h"
#include "host/gfx/image.h"
#include "host/os/dialog.h"
#include "host/os/dialog_sdl.h"
#include "host/os/headless.h"
#include "host/os/headless_input.h"
#include "host/os/lockstep.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "host/snd/paced_output.h"
#include "platform/AppLog.h"
#include "platform/CVFS.h"
#include "platform/Config.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/LibSystem.h"
#include "platform/LibWindow.h"
#include "platform/TouchGesture.h"
#include "scenes/scene_table.h"

namespace {

namespace hl = host::headless;

// The frame step's pacing period: under the virtual clock every pass is one frame.
constexpr uint32_t kPassMs = 16;
// Script numbers are also indices of the read marks in the system save.
constexpr int32_t kAdvScriptCount = 4096;
// Status of a run that could not start: no display, no game data, no save folder,
// a platform service that failed (each said why, in its box or on stderr).
constexpr int kCannotStart = 1;
// Status of a run that refuses to start because of its settings or arguments, or
// because another copy of the game runs for this user.
constexpr int kBadSettings = 2;

void Complain(const std::string& text) { std::fprintf(stderr, "talvin: %s\n", text.c_str()); }

const char kUsageText[] =
    "usage: talvin [ENEMY_HALF | MANA_ALL | VICTORY]\n"
    "  ENEMY_HALF  test switch: characters above number 27 get half their max hp\n"
    "  MANA_ALL    test switch: a new game starts with 99,999,999 mana and stock\n"
    "  VICTORY     test switch: the K key wins a running battle at once\n"
    "The install folder is TALVIN_INSTALL_DIR (else the program's folder); it must hold\n"
    "DATA/data04.gd. TALVIN_HEADLESS=1 runs without a display; README.md, section\n"
    "\"Running headless\", lists the other TALVIN_ variables.\n";

// The game's own command line holds at most one of its test switches; anything else
// is a mistake the run should not hide. Nothing when the run may start, else the
// status to end with.
std::optional<int> CheckArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsageText, stdout);
      return 0;
    }
  }
  if (argc <= 1) return std::nullopt;
  const std::string first = argv[1];
  if (argc > 2) {
    Complain(std::string("one argument at most, not ") + std::to_string(argc - 1));
  } else if (first == "ENEMY_HALF" || first == "MANA_ALL" || first == "VICTORY") {
    return std::nullopt;
  } else {
    Complain("unknown argument " + first);
  }
  std::fputs(kUsageText, stderr);
  return kBadSettings;
}

// What a run needs from its headless settings, checked before anything starts.
struct RunPlan {
  std::vector<hl::InputEvent> input;
  std::optional<int16_t> start_scene;
  std::optional<int16_t> start_script;
};

bool MakePlan(const hl::Options& o, RunPlan* plan) {
  bool ok = true;
  for (const std::string& e : o.errors) Complain(e), ok = false;
  // A number below `count`, or a message naming its variable.
  auto pick = [&](const std::optional<int32_t>& v, int32_t count, const char* name, const char* what,
                  std::optional<int16_t>* out) {
    if (!v) return;
    if (*v < 0 || *v >= count) {
      Complain(std::string(name) + "=" + std::to_string(*v) + ": " + what + " are 0 to " +
               std::to_string(count - 1));
      ok = false;
      return;
    }
    *out = static_cast<int16_t>(*v);
  };
  pick(o.start_scene, SCENE_MAX, "TALVIN_START_SCENE", "scenes", &plan->start_scene);
  pick(o.start_script, kAdvScriptCount, "TALVIN_START_SCRIPT", "scripts", &plan->start_script);
  if (!o.input_file.empty()) {
    std::string error;
    if (!hl::read_input_script(o.input_file, &plan->input, &error)) {
      Complain("TALVIN_INPUT: " + error);
      return false;
    }
    for (const hl::InputEvent& e : plan->input) {
      if (e.kind == hl::EventKind::Key && CWinApiKey::VirtualKeyOf(e.scan) == 0) {
        Complain(o.input_file + ":" + std::to_string(e.line) + ": the scan code " + std::to_string(e.scan) +
                 " names no key the game reads");
        ok = false;
      }
    }
  }
  return ok;
}

// Writes the render target for every dump request of `pass`; false when one failed.
bool DumpPass(const hl::Options& o, uint32_t pass) {
  bool ok = true;
  for (const hl::DumpRequest& d : o.dumps) {
    if (d.pass != pass) continue;
    host::gfx::Surface* target = CVFS::GetSurface();
    if (!target) {
      Complain("dump after pass " + std::to_string(pass) + ": there is no render target");
      ok = false;
      continue;
    }
    const host::gfx::SurfaceDesc desc = target->desc();
    if (!host::gfx::write_png_rgb(d.file.c_str(), target->argb(), desc.width, desc.height)) {
      Complain("dump after pass " + std::to_string(pass) + ": cannot write " + d.file);
      ok = false;
    }
  }
  return ok;
}

// What the host runs on besides its defaults, held for the whole run: the window a
// script plays into, and for a headless run the virtual clock and the sound threads'
// lockstep. Destroyed in the reverse order, the player first, as main's locals were.
struct HostRun {
  host::window::ScriptedBackend* script_window = nullptr;
  std::unique_ptr<host::time::PassClock> clock;
  // The sound threads run in step with the passes; while the main thread waits for
  // one, it moves the clock and mixes the silent output itself.
  std::optional<host::lockstep::Session> lockstep;
  std::optional<hl::InputPlayer> player;
};

// The host's backends: chosen once, before anything can show a box or read the clock.
// False when there is no display and the run is not headless.
bool ChooseHostBackends(const hl::Options& headless, const RunPlan& plan, HostRun* run) {
  host::dialog::install_default_backend();
  host::dialog::set_once_per_scene(true);
  if (!host::window::install_default_backend() && !headless.headless) {
    // Without a window the game would run unseen and never end.
    const std::string why = host::window::no_display_reason();
    Complain("no display could be opened" + (why.empty() ? std::string() : " (" + why + ")") +
             "; TALVIN_HEADLESS=1 runs the game without one");
    return false;
  }
  // In a window, a script plays on top of the real pointer and keyboard, pass by pass
  // as headless, so that a developer can watch a scripted run; the window keeps its
  // own clock. Never destroyed: the window outlives main's scope.
  run->script_window = &host::window::headless_backend();
  if (!plan.input.empty() && !headless.headless) {
    run->script_window = new host::window::ScriptedOverlay(host::window::backend());
    host::window::set_backend(run->script_window);
  }
  if (headless.headless) {
    run->clock = std::make_unique<host::time::PassClock>();
    host::time::set_clock(run->clock.get());
    run->lockstep.emplace(run->clock.get(), [] { host::snd::pump_paced_output(); });
  }
  return true;
}

// Every call that goes up a floor goes through a table filled here, once: the
// platform's calls into the core, the textures and the driver, and the driver's calls
// into the scenes.
void InstallUpwardCalls() {
  SaveData_InstallPlatformHooks();
  System_InstallPlatformHooks();
  Texture_InstallPlatformHooks();
  Driver_InstallPlatformHooks();
  Scenes_Install();
}

void OpenLog() {
  CAppLog::ClearFile();
  LibSystem_LoadGestureApi();
  APP_LOG(1, "program start.\n");
}

// The install folder with the game's data and the save folder; false when either
// cannot be used (said in a box and on stderr).
bool FindInstallAndSaveFolders() {
  APP_LOG(1, "voice init.\n");
  if (!System_InitInstallPaths()) {
    // The box names no folder; a player who started from a desktop icon, or a
    // script, learns here where the game looked.
    Complain("the game's data was not found: " + System_InstallFailure());
    return false;
  }

  APP_LOG(1, "check save dir.\n");
  if (!SaveData_InitFolder()) {
    APP_LOG(0, "invalid save dir.\n");
    host::dialog::show(nullptr, SJ("セーブデータの保存先を作成できません。"), SJ("エラー"),
                       host::dialog::Buttons::Ok, host::dialog::Icon::Error, host::dialog::Modality::Task);
    Complain("the save folder cannot be used: " + SaveData_FolderFailure());
    return false;
  }
  return true;
}

// The platform's services, the device and the single-instance lock. Nothing when the
// run may go on, else the status to end with.
std::optional<int> StartPlatform() {
  APP_LOG(1, "system init.\n");
  if (!LibSystem::Init(nullptr)) {
    LibSystem::Shutdown();
    std::string lock;
    if (LibSystem_AnotherCopyRuns(&lock)) {
      // The copy that runs stays; this one asked for frames it will never make.
      Complain("another copy of the game is already running for this user (lock " + lock + ")");
      return kBadSettings;
    }
    return kCannotStart;
  }
  Gfx_SetDevice(g_lpD3DDevice);
  // The temporary files a killed run left beside the save and the configuration go;
  // a copy on the same home with another runtime folder may be writing its own, which
  // its write keeps locked and the sweep leaves alone.
  SaveData_RemoveStaleTemporaries(kConfigFileName);
  return std::nullopt;
}

// The system object; false when it asked to end before the first frame.
bool StartGame() {
  APP_LOG(1, "oja init.\n");
  System_Init();
  if (System_GetExitState() == 2) {
    LibSystem::Shutdown();
    return false;
  }
  return true;
}

// The logo, or the scene (and story script) the headless settings name.
void RequestFirstScene(const RunPlan& plan) {
  APP_LOG(1, "oja init2.\n");
  System_ResetScene();
  if (plan.start_scene) {
    if (plan.start_script) {
      g_System.adv_script = *plan.start_script;
      g_System.adv_resume_line = 0;
      // The ending hands over to the script the story named before it; started
      // directly, it takes the start script as that one.
      if (*plan.start_scene == SCENE_ENDING) System_SetScriptAfterEnding(*plan.start_script);
    }
    System_RequestScene(*plan.start_scene, 0);
  } else {
    System_RequestScene(SCENE_LOGO, 0);
  }
}

// The scripted input goes into the window, through the letterbox as a pointer would.
void StartScriptedInput(std::vector<hl::InputEvent> input, HostRun* run) {
  if (input.empty()) return;
  run->player.emplace(
      std::move(input), *run->script_window, [](int32_t x, int32_t y) { g_LibWindow.SetCursorGamePos(x, y); },
      [](int32_t scan) { return CWinApiKey::VirtualKeyOf(scan); });
}

// Calls the system object's loop function once a pass until the window quits or the
// run's length is up; the passes run. dumps_ok turns false when a dump failed.
uint32_t RunMainLoop(const hl::Options& headless, HostRun* run, bool* dumps_ok) {
  APP_LOG(1, "enter main loop.\n");
  uint32_t pass = 0;
  do {
    ++pass;
    if (run->clock) {
      run->clock->begin_pass(pass, kPassMs);
      host::snd::pump_paced_output();
      host::lockstep::settle();
    } else if (run->player) {
      // A script counts frames in passes: in a window each pass waits until its frame
      // is due, so that it runs one frame as a headless pass does, skip mode included.
      while (g_System.last_frame != 0 && host::time::now_ms() - g_System.last_frame < kPassMs)
        host::time::sleep_ms(1);
    }
    g_System.loop(&g_System);
    if (!headless.dumps.empty()) *dumps_ok = DumpPass(headless, pass) && *dumps_ok;
    if (run->player) run->player->deliver(pass);
    // The run's length is up: the loop ends as if the window had quit.
    if (headless.frames && pass >= *headless.frames) break;
  } while (g_LibWindow.PumpMessages());
  return pass;
}

void ShutDown() {
  System_Shutdown();
  LibSystem::Shutdown();
  CAppLog::EndBoxScene();
  APP_LOG(1, "program end.\n");
}

// Names every dump asked for after a pass the run did not reach; false when there is one.
bool EveryDumpReached(const hl::Options& headless, uint32_t passes) {
  bool ok = true;
  for (const hl::DumpRequest& d : headless.dumps) {
    if (d.pass > passes) {
      Complain("dump after pass " + std::to_string(d.pass) + " not written: the run ended after pass " +
               std::to_string(passes));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> end = CheckArguments(argc, argv)) return *end;
  System_SetCommandLine(argc, argv);
  const hl::Options& headless = hl::options();
  RunPlan plan;
  if (!MakePlan(headless, &plan)) return kBadSettings;
  HostRun run;
  if (!ChooseHostBackends(headless, plan, &run)) return kCannotStart;
  InstallUpwardCalls();
  OpenLog();
  if (!FindInstallAndSaveFolders()) return kCannotStart;
  if (const std::optional<int> end = StartPlatform()) return *end;
  if (!StartGame()) return kCannotStart;
  RequestFirstScene(plan);
  StartScriptedInput(std::move(plan.input), &run);

  bool dumps_ok = true;
  const uint32_t passes = RunMainLoop(headless, &run, &dumps_ok);
  ShutDown();
  const bool reached = EveryDumpReached(headless, passes);
  return dumps_ok && reached ? 0 : kBadSettings;
}
