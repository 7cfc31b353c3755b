// interim: see interim_services.h. Every function here is replaced by a later piece.
#include "SYSTEM/interim_services.h"

namespace {

std::vector<std::string> g_trace;

}  // namespace

std::vector<std::string>& Interim_Trace() { return g_trace; }

void Interim_ResetState() { g_trace.clear(); }

