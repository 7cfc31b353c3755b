// The board's tint and the phase banners: the six banners that turn and grow in over
// the board (the turn start, the base, the battle) and the side banners that tell
// whose phase begins.
#include <cstdlib>

#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "sim/map_phases.h"
#include "sim/map_scene.h"

namespace {

constexpr int16_t kBlendOpaque = 1, kBlendAdd = 3;
constexpr int16_t kCombineTexture = 1, kCombineModulate = 3;
constexpr int16_t kSideBanner = 6;
constexpr int16_t kBattleBanner = 2;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The scene stores object handles as uint16_t, but the object calls take int16_t.
int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// The banner pictures hold two banners each: the pair is copied into the banners'
// texture unless it is there already, and the picture it came from stays loaded as
// the texture's restore source until another pair replaces it.
void LoadPair(MapScene* s, int16_t pair) {
  // Returns at once when this pair is already in the texture. Map_CreateBanners sets pair to -1,
  // so the first call always loads.
  if (pair == s->banners.pair) return;
  // If the load fails, the texture, picture and pair stay as they were, so the next banner from
  // this pair tries again.
  const int16_t loaded = Texture_LoadFile(static_cast<int16_t>(MAP_PICTURE_BANNERS + pair), -1);
  if (loaded < 0) return;
  ZizarezTexture_Copy(s->banners.texture, loaded);
  // Releases the old picture only if the loader gave back a different handle, so the picture now
  // held is never freed.
  if (s->banners.picture >= 0 && s->banners.picture != loaded) Texture_Release(s->banners.picture);
  s->banners.picture = loaded;
  s->banners.pair = pair;
}

void StartBanner(MapScene* s, int16_t b) {
  if (b == kSideBanner) {
    if (s->side == 0) Sound_PlaySe(MAP_SE_PLAYER_SIDE);
    // Side 0 shows the player's side picture; any other side shows the enemy's.
    const int16_t o = Obj(s->banners.side_objects[s->side == 0 ? 0 : 1]);
    Object_SetAlpha(o, 0);
    Object_Show(o);
    return;
  }
  // Each picture holds two banners, so banner b is in pair b/2. For example, banner 3 is in pair 1
  // and uses the lower half, as set by the uv in Map_CreateBanners.
  LoadPair(s, static_cast<int16_t>(b / 2));
  const int16_t o = Obj(s->banners.objects[b]);
  // Over frames 0 to 49 the scale goes from 0.51 to 1.01 (0.01 a frame), and the rotation goes
  // from 180 to 360 (3.6 a frame).
  Object_SetScale(o, 0.51f, 0.51f, 1);
  Object_SetRotation(o, 180, 0, 0);
  Object_SetAlpha(o, 0);
  Object_SetPosition(o, g_Camera.eye.x, g_Camera.eye.y, 0);
  Object_Show(o);
}

void BannerVoice(int16_t b) {
  switch (b) {
    // Banner 3 plays one of two turn voices, chosen at random.
    case 3: Sound_PlaySystemVoice(static_cast<int16_t>(MAP_VOICE_TURN + std::rand() % 2)); break;
    case 1:
      // Banner 1 plays the lost voice when base 1 is not owned. It plays the held voice only while
      // flag 0 is clear.
      if (!World_IsBaseOwned(1))
        Sound_PlaySystemVoice(MAP_VOICE_BASE_LOST);
      else if (!System_TestFlag(0))
        Sound_PlaySystemVoice(MAP_VOICE_BASE_HELD);
      break;
    case kBattleBanner:
      // An event battle gets no voice but still plays the banner sound.
      if (!System_IsEventBattle())
        Sound_PlaySystemVoice(System_GetBattleRequest()->kind == 0 ? MAP_VOICE_BATTLE_ATTACK
                                                                   : MAP_VOICE_BATTLE_DEFEND);
      Sound_PlaySe(MAP_SE_BATTLE_BANNER);
      break;
    default: break;
  }
}

}  // namespace

void Map_SetBoardColour(MapScene* s, uint8_t r, uint8_t g, uint8_t b) {
  // On map variant 0, white puts the tiles back to opaque blending and plain texture combining.
  // Any other colour modulates the tiles.
  const bool white = r == 255 && g == 255 && b == 255;
  const int16_t variant = World_GetMapVariant();
  for (uint16_t o : s->view.tile_objects) {
    if (variant == 0) {
      if (white) Object_SetBlendMode(Obj(o), kBlendOpaque);
      Object_SetCombineMode(Obj(o), white ? kCombineTexture : kCombineModulate);
    }
    Object_SetColor(Obj(o), r, g, b);
  }
  // Variants 1 and 2 have three background layers; the other variants have two.
  const int layers = variant == 1 || variant == 2 ? 3 : 2;
  for (int i = 0; i < layers; ++i) Object_SetColor(Obj(s->view.background_objects[i]), r, g, b);
  // An acted squad keeps its grey while the board is lighter than it.
  const bool dark = r <= 128 && g <= 128 && b <= 128;
  for (const MapUnit& u : s->units)
    if (!u.acted || dark) Object_SetColor(Obj(u.object), r, g, b);
}

void Map_SetBoardLevel(MapScene* s, int level) {
  // Clamps the level to 0..255. For example, 300 gives 255.
  const auto l = static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
  Map_SetBoardColour(s, l, l, l);
}

void Map_CreateBanners(MapScene* s) {
  s->banners.current = -1;
  s->banners.pair = -1;
  s->banners.picture = -1;
  // All six banners share this one texture. LoadPair copies each pair into it.
  s->banners.texture = Texture_CreateBlankVram(256, 256, -1);
  for (int i = 0; i < 6; ++i) {
    // Even banners use the upper half of the texture and odd banners the lower half. The 0.001
    // margins keep the other half from bleeding in.
    const float v = 0.5f * static_cast<float>(i % 2) + 0.001f;
    const QuadRect rect{-128, 64, 128, -64}, uv{0.001f, v, 0.999f, v + 0.499f};
    const int16_t o =
        Object_Create3D(INDEXBUF_QUAD, Polygon_Create3DQuadsUv(&rect, &uv, kWhite, 1), s->banners.texture);
    Object_AddChild(OBJECT_ROOT_3D, o);
    Object_Hide(o);
    Object_SetPosition(o, 0, 0, -10);
    Object_SetAlpha(o, 0);
    Object_SetBlendMode(o, kBlendAdd);
    Object_SetCombineMode(o, kCombineModulate);
    s->banners.objects[i] = static_cast<uint16_t>(o);
  }
  const int16_t sides[2] = {MAP_PICTURE_SIDE_PLAYER, MAP_PICTURE_SIDE_ENEMY};
  for (int i = 0; i < 2; ++i) {
    const int16_t o = Object_CreateFromTexture(Texture_LoadFileVram(sides[i], -1));
    Object_SetSize(o, 256, 256);
    Object_SetPosition(o, 192, 100, 0);
    Object_SetPivot(o, 0, 0);
    Object_SetBlendMode(o, kBlendAdd);
    Object_Hide(o);
    s->banners.side_objects[i] = static_cast<uint16_t>(o);
  }
}

void Map_PhaseBanner(MapScene* s) {
  const int32_t f = s->phase.frame;
  if (f == 0) {
    const int16_t b = s->phase.args[0];
    // A banner number outside 0..6 is refused, and nothing is shown.
    if (b < 0 || b > kSideBanner) return Map_RefuseShow(s, "banner", b);
    s->banners.current = b;
    StartBanner(s, b);
    BannerVoice(b);
  }
  const int16_t b = s->banners.current;
  // The board dims from 255 to 135 by frame 15. It comes back over frames 99 to 130: at f=130,
  // 128+4*32 gives 256, which is clamped to 255.
  if (f <= 15) Map_SetBoardLevel(s, 255 - 8 * f);
  if (f >= 99 && f <= 130) Map_SetBoardLevel(s, 128 + 4 * (f - 98));
  if (b == kSideBanner) {
    const int16_t o = Obj(s->banners.side_objects[s->side == 0 ? 0 : 1]);
    // The side banner gains alpha 8 a frame for 32 frames, then loses it over frames 99 to 130.
    if (f < 32) Object_AddAlpha(o, 8);
    if (f >= 99 && f <= 130) Object_AddAlpha(o, -8);
  } else {
    const int16_t o = Obj(s->banners.objects[b]);
    if (f < 50) {
      Object_AddScale(o, 0.01f, 0.01f, 0);
      Object_AddRotation(o, 3.6f, 0, 0);
      Object_AddAlpha(o, 8);
    }
    // From frame 111 the banner grows by 0.2 a frame and fades by 12.
    if (f >= 111) {
      Object_AddScale(o, 0.2f, 0.2f, 0);
      Object_AddAlpha(o, -12);
    }
  }
  // The battle banner lasts until frame 142; every other banner ends at 130.
  if (f != (b == kBattleBanner ? 142 : 130)) return;
  Object_Hide(Obj(b == kSideBanner ? s->banners.side_objects[s->side == 0 ? 0 : 1] : s->banners.objects[b]));
  // The battle banner hands over to the battle scene without restoring the board's colour.
  if (b == kBattleBanner) return Map_SetPhase(s, MAP_PHASE_HAND_OVER, SCENE_BATTLE, -1, -1, -1);
  // Setting white leaves acted squads at their dimmed level, because white is not dark. The loop
  // then sets them to grey 128.
  Map_SetBoardColour(s, 255, 255, 255);
  for (const MapUnit& u : s->units)
    if (u.acted) Object_SetColor(Obj(u.object), 128, 128, 128);
  Map_PopEvent(s);
}
