// A scripted animation manager for the playback's tests: each script number plays for
// the frames the test gives it and raises its signals on the frames it names (by
// default it signals at its 2nd running frame and ends at its 3rd). Plays, runs, stops,
// shifts and replays are recorded as "Name(channel ...)" and positions are the origin
// plus the shifts. frame() advances every running channel by one frame.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace anime_fake {

struct Script {
  std::vector<int> signals;  // running frames that raise the signal
  int end = 3;               // the running frame it ends at; 0: never
  float signal_value[3] = {0, 0, 0};
};

void reset();
std::map<int, Script>& scripts();
void frame();
const std::vector<std::string>& calls();
void clear_calls();
// The script number a channel plays, -1 when free.
int script_of(int channel);
bool running(int channel);

}  // namespace anime_fake
