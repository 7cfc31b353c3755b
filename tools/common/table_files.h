// The ten table files (DATA/data13.gd .. data22.gd) and the growth tables of archive
// 11 as the tools and the test fixtures write them: every record the game reads, held
// by its record type, laid out at 4 + n x size after a zero head.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "SYSTEM/world/table_format.h"

namespace table_files {

using Bytes = std::vector<uint8_t>;

struct Image {
  // All zero, each file as long as the game's reads need (the base file also covers
  // characters 4,093-4,095 of the last difficulty); every growth table one zero row.
  Image();

  std::vector<SquadTemplate> templates;             // slot 0, template n
  std::vector<CharaBaseRecord> bases;               // slot 1, difficulty x 4,092 + chara - 1
  std::vector<CharaClassRecord> classes;            // slot 2, record chara - 1
  std::vector<SkillList> skill_lists;               // slot 3
  std::vector<SkillRecord> skills;                  // slot 4, by skill id
  std::vector<PointRecord> points;                  // slot 5, by record (variants from 0, 249, 363)
  std::vector<StageRecord> stages;                  // slot 7, difficulty x 30 + i
  std::vector<TrainingLineRecord> training_lines;   // slot 8, difficulty x 17 + l
  std::vector<FacilityTypeRecord> facility_types;   // slot 9, difficulty x 17 + t
  std::vector<GrowthRow> growth[GROWTH_TABLE_MAX];  // table t at [t - 1]

  // Records by the numbers the game uses (growing the template file as needed).
  SquadTemplate& squad_template(int n);
  CharaBaseRecord& base(int difficulty, int chara);
  CharaClassRecord& class_of(int chara);
  SkillRecord& skill(int id);
  PointRecord& point(int variant, int point);
  std::vector<GrowthRow>& growth_table(int table);  // 1..39

  // The file of a slot: the 4-byte head, then the records.
  Bytes file_bytes(int slot) const;
  // Entry table - 1 of archive 11: the 4-byte head, then the rows.
  Bytes growth_entry(int table) const;
};

// The file name of a slot below DATA ("data14.gd", ...).
std::string file_name(int slot);

// Writes the ten files and the archive-11 pair into data_dir (created when needed).
bool write(const std::string& data_dir, const Image& image, std::string* error);

}  // namespace table_files
