// The program entry: platform and game start-up in their fixed order, the main loop
// that calls the system object's loop function once per pass, and the teardown.
// Steps whose owners are not built yet call their interim stand-ins.
#include "SYSTEM/interim_services.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_log.h"
#include "SYSTEM/system_savedata.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibWindow.h"

int main(int argc, char** argv) {
  System_SetCommandLine(argc, argv);
  // The log and the configuration file live in our folders.
  SaveData_InstallPlatformHooks();

  CAppLog::ClearFile();
  LibSystem_LoadGestureApi();
  SYSTEM_LOG(1, "program start.\n");

  SYSTEM_LOG(1, "voice init.\n");
  if (!System_InitInstallPaths()) return 0;

  SYSTEM_LOG(1, "check save dir.\n");
  if (!SaveData_InitFolder()) {
    SYSTEM_LOG(0, "invalid save dir.\n");
    host::dialog::show(nullptr, SJ("セーブデータの保存先を作成できません。"), SJ("エラー"),
                       host::dialog::Buttons::Ok, host::dialog::Icon::Error,
                       host::dialog::Modality::Task);
    return 0;
  }

  SYSTEM_LOG(1, "system init.\n");
  if (!LibSystem_Init()) {
    LibSystem_Shutdown();
    return 0;
  }
  // later: the renderer takes the device just created (renderer work).

  SYSTEM_LOG(1, "oja init.\n");
  System_Init();
  if (System_GetExitState() == 2) {
    LibSystem_Shutdown();
    return 1;
  }

  SYSTEM_LOG(1, "oja init2.\n");
  System_ResetScene();
  System_RequestScene(SCENE_LOGO, 0);

  SYSTEM_LOG(1, "enter main loop.\n");
  do {
    g_System.loop(&g_System);
  } while (g_LibWindow.PumpMessages());

  System_Shutdown();
  LibSystem_Shutdown();
  SYSTEM_LOG(1, "program end.\n");
  return 0;
}
