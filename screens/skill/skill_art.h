// The skill screen's pictures: its atlases, the skills' label pictures, the
// explanation pages of every page set and the character panel's portraits. The screen,
// the battle's name plates and the demo's picture generator read the same numbers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

constexpr int16_t SKILL_ATLAS_PICTURE = 3323;  // rows, character panel, caption
constexpr int16_t SKILL_CELL_PICTURE = 3575;   // kind and element cells
constexpr int16_t SKILL_BACKGROUND_PICTURE = 23680;
constexpr int16_t SKILL_DETAIL_PICTURE = 3324;    // detail frame, buttons, phase cells, markers
constexpr int16_t SKILL_CONFIRM_PICTURE = 3224;   // caption panel and its four captions
constexpr int16_t SKILL_MODIFIER_PICTURE = 3325;  // modifier boxes and mark looks
constexpr int16_t SKILL_CLASS_NAME_PICTURE = 23681;
constexpr int16_t SKILL_NOTICE_NEW_PICTURE = 9802;
constexpr int16_t SKILL_NOTICE_CLASS_PICTURE = 9803;
constexpr int16_t SKILL_NOTICE_NONE_PICTURE = 9804;

// Label pictures by a skill's label index: 1..521 are pictures 23989..24509; any
// other index has none (-1). The battle's name plates copy the same pictures.
constexpr int SKILL_LABEL_MAX = 521;
constexpr int16_t SKILL_LABEL_FIRST_PICTURE = 23989;
constexpr int16_t Skill_LabelPicture(int32_t label) {
  return label >= 1 && label <= SKILL_LABEL_MAX ? static_cast<int16_t>(SKILL_LABEL_FIRST_PICTURE + label - 1)
                                                : -1;
}

// Explanation pages by a skill's page set: row n (1..207) is page set n; row 0
// repeats row 1. Each row holds one or two pages (pictures 3326 to 3574).
constexpr int SKILL_PAGE_ROWS = 208;
constexpr int SKILL_PAGES_MAX = 3;
struct SkillPageRow {
  int16_t id;
  int16_t count;
  int16_t pictures[SKILL_PAGES_MAX];  // -1 none
};
namespace skill_art {
// Rows 1-42 explain their skills on two pages, rows 43-207 on one; the pictures
// follow each other in row order.
constexpr int kSkillTwoPageRows = 42;
constexpr int16_t kSkillFirstPagePicture = 3326;

constexpr SkillPageRow MakePageRow(int n) {
  const int row = n == 0 ? 1 : n;
  SkillPageRow r{static_cast<int16_t>(row), 1, {-1, -1, -1}};
  if (row <= kSkillTwoPageRows) {
    r.count = 2;
    r.pictures[0] = static_cast<int16_t>(kSkillFirstPagePicture + 2 * (row - 1));
    r.pictures[1] = static_cast<int16_t>(r.pictures[0] + 1);
  } else {
    r.pictures[0] =
        static_cast<int16_t>(kSkillFirstPagePicture + 2 * kSkillTwoPageRows + (row - kSkillTwoPageRows - 1));
  }
  return r;
}

template <size_t... I>
constexpr auto PageTable(std::index_sequence<I...>) {
  return std::array<SkillPageRow, sizeof...(I)>{MakePageRow(static_cast<int>(I))...};
}
}  // namespace skill_art
inline constexpr std::array<SkillPageRow, SKILL_PAGE_ROWS> SKILL_PAGE_TABLE =
    skill_art::PageTable(std::make_index_sequence<SKILL_PAGE_ROWS>{});
static_assert(SKILL_PAGE_TABLE[SKILL_PAGE_ROWS - 1].pictures[0] == 3574, "the last page picture");

// The portrait picture by portrait index and the name picture by face index; -1 none.
constexpr int16_t SkillChara_PortraitPicture(int32_t portrait) {
  if (portrait >= 1 && portrait <= 10) return static_cast<int16_t>(2967 + 2 * ((portrait - 1) / 2));
  if (portrait >= 11 && portrait <= 127) return static_cast<int16_t>(2966 + portrait);
  return -1;
}

constexpr int16_t SkillChara_NamePicture(int32_t face) {
  return face >= 1 && face <= 70 ? static_cast<int16_t>(23846 + face) : -1;
}
