/*
 * Builds a zero-filled, in-memory image of the game's table files and growth tables, and writes it
 * out. Each file is a vector of its record type, and each growth table is a vector of rows. The
 * accessors turn the game's numbering into vector indices and hand back references, so a caller
 * edits records in place and then calls write. write saves each slot's serialized bytes as a file
 * under data_dir and packs the growth tables into archive 11 through archive_pair.
 */
#include "tools/common/table_files.h"

#include <cstring>
#include <filesystem>

#include "tools/common/archive_pair.h"

namespace table_files {
namespace {

// The three records after the last difficulty's block let base(DIFFICULTY_MAX - 1, chara) reach
// chara up to BASE_RECORDS_PER_DIFFICULTY + 3 without leaving the vector.
constexpr int kBaseRecords = DIFFICULTY_MAX * BASE_RECORDS_PER_DIFFICULTY + 3;
constexpr int kDefaultTemplates = 64;

template <typename Record>
Bytes Serialize(const std::vector<Record>& records) {
  // The records are copied as raw memory, so the file layout is Record's in-memory layout, padding
  // and host byte order included. The head bytes stay zero.
  Bytes out(TABLE_FILE_HEAD + records.size() * sizeof(Record), 0);
  // With no records there is nothing to copy, and data() of an empty vector need not point
  // anywhere.
  if (!records.empty())
    std::memcpy(out.data() + TABLE_FILE_HEAD, records.data(), records.size() * sizeof(Record));
  return out;
}

}  // namespace

Image::Image()
    : templates(kDefaultTemplates),
      bases(kBaseRecords),
      classes(CLASS_RECORD_COUNT),
      skill_lists(SKILL_LIST_MAX),
      skills(SKILL_MAX),
      points(POINT_RECORD_COUNT),
      stages(DIFFICULTY_MAX * STAGE_MAX),
      training_lines(DIFFICULTY_MAX * LINE_RECORDS),
      facility_types(DIFFICULTY_MAX * LINE_RECORDS) {
  // Each growth table starts as a single default-constructed row.
  for (std::vector<GrowthRow>& rows : growth) rows.assign(1, GrowthRow{});
}

SquadTemplate& Image::squad_template(int n) {
  // Growing the vector reallocates it, so a reference returned by an earlier call may no longer be
  // valid afterwards.
  if (static_cast<size_t>(n) >= templates.size()) templates.resize(static_cast<size_t>(n) + 1);
  SquadTemplate& t = templates.at(static_cast<size_t>(n));
  // The record's number is set on every access, so each template that is touched carries its own
  // index.
  t.number = static_cast<int16_t>(n);
  return t;
}

CharaBaseRecord& Image::base(int difficulty, int chara) {
  // Characters are numbered from 1 inside each difficulty's block. For example, difficulty 1,
  // chara 1 is index BASE_RECORDS_PER_DIFFICULTY. at() throws std::out_of_range for an index past
  // the end.
  return bases.at(static_cast<size_t>(difficulty * BASE_RECORDS_PER_DIFFICULTY + chara - 1));
}

CharaClassRecord& Image::class_of(int chara) { return classes.at(static_cast<size_t>(chara - 1)); }

SkillRecord& Image::skill(int id) { return skills.at(static_cast<size_t>(id)); }

PointRecord& Image::point(int variant, int point) {
  // Points are numbered from 1 within a variant, counted from that variant's first record. Only
  // the final index is range-checked, by at().
  return points.at(static_cast<size_t>(POINT_VARIANT_FIRST_RECORD[variant] + point - 1));
}

// table must lie in 1..GROWTH_TABLE_MAX, because this plain array index is not checked.
std::vector<GrowthRow>& Image::growth_table(int table) { return growth[table - 1]; }

Bytes Image::file_bytes(int slot) const {
  switch (slot) {
    case TABLE_SQUAD_TEMPLATES: return Serialize(templates);
    case TABLE_CHARA_BASE: return Serialize(bases);
    case TABLE_CHARA_CLASS: return Serialize(classes);
    case TABLE_SKILL_LISTS: return Serialize(skill_lists);
    case TABLE_SKILLS: return Serialize(skills);
    case TABLE_POINTS: return Serialize(points);
    case TABLE_STAGES: return Serialize(stages);
    case TABLE_TRAINING_LINES: return Serialize(training_lines);
    case TABLE_FACILITY_TYPES: return Serialize(facility_types);
    // Any slot without a record vector, including a number outside the listed cases, yields only
    // the zero head.
    default: return Bytes(TABLE_FILE_HEAD, 0);  // data22: opened, never read
  }
}

Bytes Image::growth_entry(int table) const { return Serialize(growth[table - 1]); }

std::string file_name(int slot) {
  const std::string path = TABLE_FILE_PATH[slot];
  // If the path has no backslash, find returns npos and npos + 1 wraps to 0, so the whole path is
  // returned.
  return path.substr(path.find('\\') + 1);
}

bool write(const std::string& data_dir, const Image& image, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A failure here is not reported. It shows up instead as the first file that cannot be written.
  fs::create_directories(data_dir, ec);
  for (int slot = 0; slot < TABLE_FILE_COUNT; ++slot) {
    const std::string path = (fs::path(data_dir) / file_name(slot)).string();
    // Files are written in slot order. A failure stops the loop, and the files written before it
    // stay on disk.
    if (!archive_pair::write_whole(path, image.file_bytes(slot))) {
      *error = "cannot write " + path;
      return false;
    }
  }
  std::vector<Bytes> entries;
  // Table t goes to entry t - 1, matching growth_entry's numbering.
  for (int t = 1; t <= GROWTH_TABLE_MAX; ++t) entries.push_back(image.growth_entry(t));
  const auto paths = archive_pair::paths_for(data_dir, 11);
  // The archive is written only when paths_for yields paths.
  return paths && archive_pair::write(data_dir, *paths, entries, error);
}

}  // namespace table_files
