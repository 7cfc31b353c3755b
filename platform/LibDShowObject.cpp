// The movie object's pointer and calls, apart from the object: the core reads them
// without linking the movie (LibDShow.h).
#include "platform/LibDShow.h"

LibDShow* g_lpLibDShow = nullptr;

LibDShowCalls& LibDShow_Calls() {
  static LibDShowCalls calls;
  return calls;
}
