// The table files and growth tables of the demo data set: the demo's characters
// (the hero 1 with his second form 2, the guide 3 with hers, 4, the party members 5,
// 7 and 14, and the enemies 27 to 29 and those of the squads and battles the scripts
// bring on) at the three difficulties, their classes, skill lists and skills, growth
// tables for every table number, map points of the three variants, stages, training
// lines, facility types and a few enemy squad templates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/table_files.h"

namespace demo {

table_files::Image demo_tables();

// The demo's characters in table order. The battle HUD's plate of character
// demo_characters()[k] is cell k + 1 of its plate sheet (its HUD face); 0 for others.
std::vector<int16_t> demo_characters();
int16_t demo_hud_face(int16_t chara);

// Writes them into out_dir/DATA: the ten table files and archive 11.
bool write_tables(const std::string& out_dir, std::string* error);

}  // namespace demo
