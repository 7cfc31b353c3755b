// The table files and growth tables of the demo data set: the demo's characters
// (the hero 1 with his second form 2, the guide 3 with hers, 4, and the enemies 27
// to 29) at the three difficulties, their classes, skill lists and skills, growth
// tables for every table number, map points of the three variants, stages, training
// lines, facility types and a few enemy squad templates.
#pragma once
#include <string>
#include <vector>

#include "tools/common/table_files.h"

namespace demo {

table_files::Image demo_tables();
// The battle-line sets of the demo's characters (one a character).
std::vector<int16_t> demo_line_sets();

// Writes them into out_dir/DATA: the ten table files and archive 11.
bool write_tables(const std::string& out_dir, std::string* error);

}  // namespace demo
