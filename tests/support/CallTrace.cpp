/*
 * One process-wide list of call names, handed out by reference and emptied on reset.
 */
#include "tests/support/CallTrace.h"

namespace {

std::vector<std::string> g_trace;

}  // namespace

std::vector<std::string>& CallTrace() { return g_trace; }

void CallTrace_Reset() { g_trace.clear(); }
