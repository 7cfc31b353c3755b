// Services of the neighbouring subsystems that the core itself calls, so they live
// here rather than above it: the battle's command-line test switch, the simulation's
// empty handler and the map's first squad of a new game.
#include <cstring>
#include <string>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_squad.h"

namespace {
std::string g_first_argument;
bool g_has_first_argument = false;
}  // namespace

void System_SetCommandLine(int argc, const char* const* argv) {
  g_has_first_argument = argc > 1 && argv && argv[1];
  g_first_argument = g_has_first_argument ? argv[1] : "";
}

int Battle_GetTestSwitch() {
  if (!g_has_first_argument) return 0;
  if (g_first_argument == "ENEMY_HALF") return 1;
  if (g_first_argument == "MANA_ALL") return 2;
  if (g_first_argument == "VICTORY") return 3;
  return 0;
}

void Sim_EmptyOp(int32_t) {}

void Map_InitFirstSquad() {
  Squad_SetMember(0, 0, 3);
  Squad_SetMember(0, 1, 7);
  Squad_SetMember(0, 2, 5);
  Squad_SetPoint(0, 9);
  Squad_SetVisible(0, 1);
}
