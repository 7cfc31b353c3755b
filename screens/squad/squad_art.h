// The squad and status screens' pictures: the squad screen's sheets and background,
// the status screen's sheets, and of the characters which picture shows a portrait, a
// face, a name, a profile and an affection band. The screens and the demo's picture
// generator read the same numbers.
#pragma once
#include <array>
#include <cstdint>

// The squad screen's own sheets and background.
constexpr int16_t SQUAD_EDIT_FRAMES_PICTURE = 3221;
constexpr int16_t SQUAD_EDIT_ROWS_PICTURE = 3222;
constexpr int16_t SQUAD_EDIT_CLOSED_PICTURE = 3225;
constexpr int16_t SQUAD_EDIT_BACK_PICTURE = 23680;

// The status screen's background, frames, second panel and label sheets.
constexpr int16_t STATUS_BACK_PICTURE = 23679;
constexpr int16_t STATUS_FRAMES_PICTURE = 24510;
constexpr int16_t STATUS_PANEL2_PICTURE = 24511;
constexpr int16_t STATUS_FACTION_PICTURE = 23846;
constexpr int16_t STATUS_CLASS_PICTURE = 23681;
constexpr int16_t STATUS_LABEL_PICTURE = 23988;
constexpr int16_t STATUS_ICON_PICTURE = 23845;

constexpr int SQUAD_EDIT_PORTRAITS = 128;
constexpr int SQUAD_EDIT_FACES = 72;
// The picture of a portrait or face index; -1 (none) outside the table.
inline constexpr std::array<int16_t, SQUAD_EDIT_PORTRAITS> PORTRAIT_PICTURE = [] {
  std::array<int16_t, SQUAD_EDIT_PORTRAITS> t{};
  t[0] = -1;
  // Characters 1 to 10 share a picture with their second form.
  for (int i = 1; i <= 10; ++i) t[i] = static_cast<int16_t>(3094 + 2 * ((i - 1) / 2));
  for (int i = 11; i < SQUAD_EDIT_PORTRAITS; ++i) t[i] = static_cast<int16_t>(3093 + i);
  return t;
}();

inline constexpr std::array<int16_t, SQUAD_EDIT_FACES> FACE_PICTURE = [] {
  std::array<int16_t, SQUAD_EDIT_FACES> t{};
  t[0] = -1;
  for (int i = 1; i < SQUAD_EDIT_FACES - 1; ++i) t[i] = static_cast<int16_t>(3252 + i);
  t[SQUAD_EDIT_FACES - 1] = 3318;
  return t;
}();

constexpr int16_t SquadEdit_PortraitPicture(int16_t index) {
  return index >= 0 && index < SQUAD_EDIT_PORTRAITS ? PORTRAIT_PICTURE[index] : -1;
}

constexpr int16_t SquadEdit_FacePicture(int16_t index) {
  return index >= 0 && index < SQUAD_EDIT_FACES ? FACE_PICTURE[index] : -1;
}

// Picture numbers of the status screen's character pictures; -1 (none) outside their
// tables.
constexpr int16_t Status_BigPortraitPicture(int16_t portrait) {
  return portrait >= 1 && portrait <= 127 ? static_cast<int16_t>(23681 + portrait) : -1;
}

constexpr int16_t Status_NamePicture(int16_t face) {
  if (face == 71) return 0;
  return face >= 1 && face <= 70 ? static_cast<int16_t>(23846 + face) : -1;
}

constexpr int16_t Status_ProfilePicture(int16_t face) {
  return face >= 1 && face <= 71 ? static_cast<int16_t>(23916 + face) : -1;
}

constexpr int16_t Status_AffectionPicture(int16_t chara, int16_t affection) {
  int16_t first = -1;
  if (chara == 3 || chara == 4)
    first = 23809;
  else if (chara == 7 || chara == 8)
    first = 23815;
  else if (chara == 5 || chara == 6)
    first = 23827;
  else if (chara == 9 || chara == 10)
    first = 23839;
  if (first < 0) return -1;
  const int16_t band = affection < 0 ? 0 : (affection >= 100 ? 5 : static_cast<int16_t>(1 + affection / 25));
  return static_cast<int16_t>(first + band);
}
