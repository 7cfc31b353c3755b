// The platform's start-up and release: every service in a fixed order, taken down in
// the reverse order, each reached through its global pointer for the whole run.
#include <memory>
#include <new>

#include "host/gfx/presenter_sdl.h"
#include "host/os/dialog.h"
#include "host/os/headless.h"
#include "host/os/instance.h"
#include "host/os/text.h"
#include "host/os/window.h"
#include "platform/AppLog.h"
#include "platform/Config.h"
#include "platform/DSound.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/LibDShow.h"
#include "platform/LibDSound.h"
#include "platform/LibSystem.h"
#include "platform/LibWindow.h"
#include "platform/MasterVolume.h"

BaseDSound* lpBaseDSound = nullptr;

namespace {

// Has no data: while it exists the configuration has been loaded, and only then is
// it written back at the release.
struct FileSystemObject {};

constexpr const char* kInstanceName = "MutexGameLibrary";

std::unique_ptr<host::instance::Lock> g_instance;
bool g_another_copy = false;
FileSystemObject* g_file_system = nullptr;
// The desktop needs no per-thread component set-up; the flag keeps the release's
// bookkeeping (0 while "initialised", 1 after).
int g_com_released = 1;
// The frames' destination: the window's renderer, or memory when there is no display.
std::unique_ptr<host::gfx::Presenter> g_presenter;

void InitBox(const void* owner, const char* text) {
  host::dialog::show(owner, text, SJ("初期化エラー"), host::dialog::Buttons::Ok, host::dialog::Icon::Warning);
}

// Decided once, before the device is made; a test that filled the setup keeps its own.
void ChoosePresenter() {
  LibD3DSetup& setup = LibD3D_Setup();
  if (setup.presenter) return;
  if (!host::headless::enabled()) g_presenter = host::gfx::SdlPresenter::create(host::window::backend());
  if (!g_presenter) g_presenter = std::make_unique<host::gfx::MemoryPresenter>();
  setup.presenter = g_presenter.get();
}

// One release step: the object's own release, then the object, then its pointer.
template <class T>
void Free(T*& object, int (T::*release)()) {
  if (!object) return;
  (object->*release)();
  delete object;
  object = nullptr;
}

}  // namespace

LibDSound* LibDSound::Create() {
  auto* library = new (std::nothrow) LibDSound();
  if (library && library->Init() < 0) {
    delete library;
    return nullptr;
  }
  return library;
}

bool LibSystem_IsFileSystemUp() { return g_file_system != nullptr; }

bool LibSystem_AnotherCopyRuns(std::string* lock_file) {
  if (lock_file) *lock_file = host::instance::Lock::path(kInstanceName);
  return g_another_copy;
}

void* LibSystem::Init(void* instance) {
  // A copy that already runs stays; this one ends without a box (the program says
  // why on stderr). The lock also stands for the search for the running copy's window.
  g_instance = host::instance::Lock::acquire(kInstanceName);
  g_another_copy = !g_instance;
  if (!g_instance) return nullptr;

  g_file_system = new (std::nothrow) FileSystemObject;
  if (!g_file_system) {
    InitBox(nullptr, SJ("ファイルシステムの初期化に失敗しました"));
    return nullptr;
  }
  LibFileSystem::LoadConfig(kConfigFileName);
  g_nWindowMode = g_Config.window_mode;
  g_nColorDepth = g_Config.colour_depth;

  void* window = g_LibWindow.Create(instance);
  if (!window) return nullptr;
  if (g_nWindowMode == 0) {
    APP_LOG(1, "%s", SJ("フルスクリーン切り替え\n"));
    g_LibWindow.SetDisplayStyle(window, 0);
  }

  g_com_released = 0;

  auto* key = new CWinApiKey();
  if (key->Init() < 0) {
    delete key;
    lpWinApiKey = nullptr;
    return nullptr;
  }
  lpWinApiKey = key;

  ChoosePresenter();
  g_lpLibD3D = LibD3D::Create(window);
  if (!g_lpLibD3D) {
    InitBox(window, SJ("Direct3Dの初期化に失敗しました"));
    return nullptr;
  }
  lpBaseDSound = BaseDSound::Create(window);
  if (!lpBaseDSound) {
    InitBox(nullptr, SJ("DirectSoundの初期化に失敗しました"));
    return nullptr;
  }
  lpLibDSound = LibDSound::Create();
  if (!lpLibDSound) {
    InitBox(nullptr, SJ("DirectSoundの初期化に失敗しました"));
    return nullptr;
  }
  g_lpLibDShow = LibDShow::Create();
  if (!g_lpLibDShow) {
    InitBox(nullptr, SJ("DirectShowの初期化に失敗しました"));
    return nullptr;
  }

  // Without the control the game runs without master volume: the result is not used.
  lpMasterVolume = new LibMasterVolumeControl();
  lpMasterVolume->Init();

  lpWinApiKey->Clear();
  return window;
}

void LibSystem::Release() {
  if (g_file_system) {
    if (g_lpLibD3D) {
      g_Config.colour_depth = static_cast<uint16_t>(g_nColorDepth);
      g_Config.window_mode = static_cast<uint16_t>(g_nWindowMode);
    }
    LibFileSystem::SaveConfig(1);
    delete g_file_system;
    g_file_system = nullptr;
  }
  Free(lpWinApiKey, &CKeyTriger::Release);
  Free(g_lpLibDShow, &LibDShow::Release);
  Free(lpLibDSound, &LibDSound::Release);
  Free(lpBaseDSound, &BaseDSound::Release);
  Free(g_lpLibD3D, &LibD3D::Release);
  if (g_presenter) {
    // Only the device presented into it.
    if (LibD3D_Setup().presenter == g_presenter.get()) LibD3D_Setup().presenter = nullptr;
    g_presenter.reset();
  }
  Free(lpMasterVolume, &LibMasterVolumeControl::Close);
  if (g_com_released == 0) g_com_released = 1;
  g_instance.reset();
}

int LibSystem::Shutdown() {
  g_instance.reset();
  Release();
  g_LibWindow.Destroy();
  return 1;
}
