// interim: see interim_services.h. Every function here is replaced by a later piece.
#include "SYSTEM/interim_services.h"

namespace {

std::vector<std::string> g_trace;

void Trace(const char* name) { g_trace.emplace_back(name); }

}  // namespace

std::vector<std::string>& Interim_Trace() { return g_trace; }

void Interim_ResetState() { g_trace.clear(); }

// ---- Platform layer ----
bool LibDShow_Exists() { return false; }
int32_t LibDShow_UpdateFrame() { return -1; }
int LibDShow_Release() {
  Trace("LibDShow_Release");
  return 0;
}
