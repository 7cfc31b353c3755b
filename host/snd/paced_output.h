// The sound output of a headless run has no thread of its own: the main loop mixes
// what the virtual clock says is due, once per pass.
#pragma once
#include <cstddef>

namespace host::snd {

// Mixes the frames due since the last call into the headless output; how many (0
// when the output in use is not that one).
size_t pump_paced_output();
// From now on the headless output mixes on a thread of its own, by the clock, so that
// sound threads the shutdown waits for can play out while the main loop is gone.
void free_run_paced_output();

}  // namespace host::snd
