// The display switch request, apart from the start-up (LibSystemInit.cpp): the menus
// that ask for it would otherwise link every platform service and its libraries.
#include "host/os/window.h"
#include "platform/LibSystem.h"

int LibSystem::PostDisplayToggle() {
  host::window::post(host::window::kMsgDisplaySwitch);
  return 0;
}
