// The sound output of a headless run has no thread of its own: the main thread mixes
// what the virtual clock says is due, once per pass and at every millisecond it moves
// the clock while it waits for a sound thread (the lockstep's tick).
#pragma once
#include <cstddef>

namespace host::snd {

// Mixes the frames due since the last call into the headless output; how many (0
// when the output in use is not that one).
size_t pump_paced_output();

}  // namespace host::snd
