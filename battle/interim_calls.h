// interim: the one list the battle's stand-ins (battle_interim.cpp and the animation
// manager's anime_interim.cpp) record their calls in, as "Name(arg, ...)", so the
// battle's tests see them in the order they were made. It goes with the last of them.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

inline std::vector<std::string>& BattleInterim_CallList() {
  static std::vector<std::string> calls;
  return calls;
}

inline void BattleInterim_Trace(const char* name, std::initializer_list<int> args) {
  std::string s = std::string(name) + "(";
  bool first = true;
  for (int x : args) {
    s += (first ? "" : ", ") + std::to_string(x);
    first = false;
  }
  BattleInterim_CallList().push_back(s + ")");
}
