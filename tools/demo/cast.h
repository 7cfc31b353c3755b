// The demo's cast: every character its tables, its map, its menus, its battles and its
// story scripts know, under one number, with the name and the colours every picture of
// the character is drawn with. The tables give each character its own number as its
// portrait and face number, and the story scripts name a character by the same number.
#pragma once
#include <cstdint>
#include <vector>

namespace demo {

enum class CastRole {
  Party,  // joins the player's side: roster, squad, status and skill screens, battles
  Enemy,  // the enemy squads' members: squad windows, battles, the skill screen
  Story,  // appears in the story scenes only
};

// What a member's bust shows: a person, or one of the demo's two monsters.
enum class CastLook { Human, Wolf, Golem };

struct CastMember {
  int16_t chara;
  const char* name;  // UTF-8
  CastRole role;
  uint32_t hair, coat, eyes;  // 0xAARRGGBB; a wolf's fur and mane, a golem's head and body
  bool long_hair;
  CastLook look = CastLook::Human;
};

// The names of a character's three stats, in their order, after what a battle does
// with them: the first strikes, the second answers a hit on the middle row with a
// counter, the third takes the hits.
inline constexpr const char* kStatNames[3] = {"攻撃", "反撃", "防御"};
// Their first characters, where a label has room for one.
inline constexpr const char* kStatShortNames[3] = {"攻", "反", "防"};

// The mark after a second form's name. Characters 2, 4, 6, 8 and 10 are the second
// forms of 1, 3, 5, 7 and 9; the squad screen shows a pair's one portrait strip (with
// the first form's name) for both, so the second form's face plate carries the mark.
inline constexpr const char* kSecondFormMark = "Ⅱ";
constexpr bool is_second_form(int chara) { return chara >= 2 && chara <= 10 && chara % 2 == 0; }

// In character number order.
const std::vector<CastMember>& demo_cast();
// The member of that number, or null.
const CastMember* cast_member(int chara);
// The members of one role, in number order.
std::vector<CastMember> cast_of(CastRole role);

}  // namespace demo

namespace demo {

class Canvas;
struct Rect;

// A head and shoulders of the member (a wolf's head and mane, a golem's stone head
// and shoulders), fitted to the box (a square box of 128 is the
// model); nothing outside the figure is drawn, so a picture's ground is the caller's.
void cast_bust(Canvas& c, const CastMember& m, const Rect& box);

}  // namespace demo
