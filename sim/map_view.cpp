/*
 * Builds and drives the tilted 3D picture of the map: a tilt object holding a 4 by 4 grid of tile
 * sprites, a marker root and a squad layer with the squad root, plus effect sprites, point
 * highlights and background layers chosen by the map variant. MapView_CreateBoard must run before
 * the other creators, since they hang their sprites under the tilt object or squad root it makes.
 * The view moves by whole tiles: MapView_LookAt clamps a map point, picks scroll_x and scroll_y,
 * lets MapView_ScrollToTile copy cached tile pictures into the grid and re-place the squads, then
 * aims the camera inside that tile. Every sprite position is its map position minus the scroll
 * tile origin, with x scaled by 1.25 and y negated, so a placement is right only for the scroll
 * current when it was made.
 */
#include "sim/map_view.h"

#include <cmath>

#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "sim/map_scene.h"
#include "sim/shared/map_location.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// One tile covers 256 by 240 map units, the same size as each grid texture.
constexpr int kTileW = 256, kTileH = 240;
// Used for the cos and sin of the camera target, so the target follows the 40 degree rotation
// MapView_CreateBoard gives the tilt object in mode 0.
constexpr float kTilt = 0.6981317007977318f;  // 40 degrees
constexpr int16_t kBlendAlpha = 2, kBlendAdd = 3, kCombineModulate = 3, kFilterLinear = 2;

bool ValidSquad(int16_t squad) { return squad >= 0 && squad < MAP_UNIT_MAX; }

int16_t Variant() { return World_GetMapVariant(); }

// A 3D sprite of one quad under parent.
int16_t Sprite3D(int16_t parent, int16_t polygon, int16_t texture) {
  const int16_t o = Object_Create3D(INDEXBUF_QUAD, polygon, texture);
  Object_AddChild(parent, o);
  return o;
}

// One quad with explicit UVs, in white.
int16_t QuadUv(const QuadRect& rect, const QuadRect& uv) {
  return Polygon_Create3DQuadsUv(&rect, &uv, kWhite, 1);
}

// The effect sprites: billboards under the squad root, hidden, modulated.
int16_t EffectSprite(MapScene* s, int16_t polygon, int16_t texture, float z, uint8_t alpha, int16_t blend) {
  // The effect sprites start hidden; the phase code shows them when needed.
  const int16_t o = Sprite3D(static_cast<int16_t>(s->view.squad_root_object), polygon, texture);
  Object_SetBillboard(o, 1);
  Object_Hide(o);
  Object_SetBackLayer(o, 0);
  Object_SetCombineMode(o, kCombineModulate);
  Object_SetPosition(o, 0, 0, z);
  Object_SetAlpha(o, alpha);
  Object_SetBlendMode(o, blend);
  return o;
}

// Keeps a phase in [0, 1), given steps smaller than 1.
float Wrap(float phase) { return phase >= 1.0f ? phase - 1.0f : phase; }

// The drift of a layer scrolled through its picture (variant 0, and variant 2's layer 2).
void DriftTexture(MapScene* s, int layer, float v_per_row, float half) {
  // u moves a quarter picture per scroll column plus the layer's phase, and v moves v_per_row per
  // scroll row. half offsets the layer's v; variant 0 gives layer 1 a half-picture offset.
  const float u = 0.25f * static_cast<float>(s->view.scroll_x) + s->view.background_phase[layer];
  const float v = v_per_row * static_cast<float>(s->view.scroll_y);
  const float uv[4][2] = {{u, v + 0.999f + half},
                          {u, v + 0.001f + half},
                          {u + 0.999f, v + 0.999f + half},
                          {u + 0.999f, v + 0.001f + half}};
  const ObjectRecord* r = Object_GetPointer(static_cast<int16_t>(s->view.background_objects[layer]));
  if (r) MapView_SetQuadUv(r->polygon_no, uv);
  // The layer is brought to the front on every call, not only when created.
  Object_BringToFront(static_cast<int16_t>(s->view.background_objects[layer]));
}

void PlaceSprite(const MapScene* s, int16_t object, int32_t x, int32_t y) {
  MapView_PlaceSprite(s, object, x, y, 0.0f);
}

// Shows or hides every unit in use by the window around the grid, and places it.
void ReplaceUnits(MapScene* s) {
  // A unit stays placed only inside x [X - 256, X + 768) and y [Y - 480, Y + 960). For example,
  // scroll_x = 2 gives x 256..1279. Units outside that window are hidden whatever their visible
  // flag.
  const int32_t X = kTileW * s->view.scroll_x, Y = kTileH * s->view.scroll_y;
  for (MapUnit& u : s->units) {
    if (!u.in_use) continue;
    const int16_t o = static_cast<int16_t>(u.object);
    if (u.x < X - 256 || u.x >= X + 768 || u.y < Y - 480 || u.y >= Y + 960) {
      Object_Hide(o);
      continue;
    }
    if (u.visible)
      Object_Show(o);
    else
      Object_Hide(o);
    PlaceSprite(s, o, u.x, u.y);
  }
}

}  // namespace

// Both outputs start at -1, and a cell out of range leaves them so; MapView_ScrollToTile then
// shows the blank texture. Variant 0 has 8 columns by 9 rows, with cache 8 row + column, 0..71.
// Other variants use columns and rows 1..4: variant 1 starts its pictures at 0 and any later
// variant at 140. For example, variant 2 at column 2, row 3 gives picture 149 and cache 14.
void MapView_TilePicture(int16_t variant, int16_t column, int16_t row, int16_t* picture, int16_t* cache) {
  *picture = -1;
  *cache = -1;
  if (variant == 0) {
    // Row 9 would give cache entries past the 72 tiles; it shows the blank tile.
    if (column < 0 || column > 7 || row < 0 || row > 8) return;
    *picture = static_cast<int16_t>(MAP_PICTURE_TILE0 + 8 * row + column);
    *cache = static_cast<int16_t>(8 * row + column);
    return;
  }
  if (column < 1 || column > 4 || row < 1 || row > 4) return;
  const int16_t base = variant == 1 ? 0 : 140;
  *picture = static_cast<int16_t>(base + 4 * (row - 1) + (column - 1));
  *cache = static_cast<int16_t>(4 * row + column);
}

void MapView_CreateBoard(MapScene* s) {
  // The flagged point list becomes the route junctions and is kept as a pointer plus count.
  World_LoadPointRecords(Variant());
  World_BuildFlaggedPointList();
  s->route.junction_points = World_GetFlaggedPoints();
  s->route.junction_count = World_GetFlaggedPointCount();
  const int16_t tilt = Object_Alloc();
  s->view.tilt_object = static_cast<uint16_t>(tilt);
  // When the map is hidden, the tilt object is made but not attached to the 3D root, so nothing
  // under it is drawn.
  if (World_IsMapHidden() == 0) Object_AddChild(OBJECT_ROOT_3D, tilt);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const int i = r * 4 + c;
      s->view.tile_textures[i] = Texture_CreateBlankVram(kTileW, kTileH, -1);
      s->view.tile_sources[i] = -1;
      // Cell (c, r) spans x [256(c-2), 256(c-1)] and y from 240(2-r) down to 240(1-r). For
      // example, cell (0, 0) spans x -512..-256 and y 480..240. The four middle cells use a plain
      // rect; the border cells get UVs inset to 0.001..0.999.
      const float left = static_cast<float>(kTileW * (c - 2)), right = static_cast<float>(kTileW * (c - 1));
      const float top = static_cast<float>(kTileH * (2 - r)), bottom = static_cast<float>(kTileH * (1 - r));
      const bool middle = r >= 1 && r <= 2 && c >= 1 && c <= 2;
      const int16_t polygon = middle ? Polygon_Create3DRect(left, bottom, right, top)
                                     : QuadUv({left, top, right, bottom}, {0.001f, 0.001f, 0.999f, 0.999f});
      const int16_t o = Sprite3D(tilt, polygon, s->view.tile_textures[i]);
      Object_SetScale(o, 1.25f, 1.0f, 1.0f);
      s->view.tile_objects[i] = static_cast<uint16_t>(o);
    }
  // The mesh object is the first tile sprite.
  s->view.mesh_object = s->view.tile_objects[0];
  Object_SetScale(tilt, 1.25f, 1.0f, 1.0f);
  Object_SetRotation(tilt, s->view.mode == 0 ? 40.0f : 0.0f, 0, 0);
  Object_SetFilter(tilt, kFilterLinear);
  const int16_t markers = Object_Alloc(), layer = Object_Alloc(), squads = Object_Alloc();
  Object_AddChild(tilt, markers);
  Object_AddChild(tilt, layer);
  // Markers and squads share a (-320, 240) origin just in front of the tiles.
  Object_SetPosition(markers, -320, 240, -1);
  Object_SetPosition(layer, -320, 240, -1);
  Object_AddChild(layer, squads);
  s->view.marker_root_object = static_cast<uint16_t>(markers);
  s->view.squad_layer_object = static_cast<uint16_t>(layer);
  s->view.squad_root_object = static_cast<uint16_t>(squads);
  // The cache of loaded tile pictures starts empty; MapView_ScrollToTile fills it as cells first
  // show.
  for (int16_t& t : s->view.tile_cache) t = -1;
  s->view.blank_tile_texture = Texture_CreateBlank(kTileW, kTileH, -1);
  // On variants other than 0 the tiles are alpha blended at full alpha, over the background
  // layers.
  if (Variant() != 0)
    for (uint16_t o : s->view.tile_objects) {
      Object_SetCombineMode(static_cast<int16_t>(o), kCombineModulate);
      Object_SetBlendMode(static_cast<int16_t>(o), kBlendAlpha);
      Object_SetAlpha(static_cast<int16_t>(o), 255);
    }
}

void MapView_CreatePointHighlights(MapScene* s) {
  struct Row {
    float dx, dy, sx, sy, w, h;
  };
  // Point types 1..11, then the lock sign.
  static constexpr Row kRows[12] = {
      {-12, 13, 0, 143, 25, 23},   {-4, 5, 45, 143, 10, 10},   {-47, 15, 0, 63, 94, 30},
      {-24, 21, 0, 98, 48, 32},    {-24, 16, 58, 98, 48, 32},  {-46, 42, 0, 0, 94, 58},
      {-59, 38, 0, 173, 118, 76},  {-17, 19, 142, 0, 34, 39},  {-14, 19, 104, 0, 28, 39},
      {-21, 26, 132, 130, 42, 53}, {-19, 29, 114, 50, 38, 58}, {-8, 8, 200, 0, 16, 16},
  };
  // All twelve highlight polygons cut from one 256 by 256 texture. Each row gives the offset, the
  // source corner and the size.
  const int16_t texture = Texture_LoadFileVram(MAP_PICTURE_HIGHLIGHTS, -1);
  for (int k = 0; k < 12; ++k) {
    const FloatPair pos{kRows[k].dx, kRows[k].dy}, src{kRows[k].sx, kRows[k].sy},
        size{kRows[k].w, kRows[k].h};
    s->view.point_highlight_polygons[k] = Polygon_Create3DQuads(&pos, &src, &size, {256, 256}, 1);
  }
  auto make = [&](int16_t polygon) {
    const int16_t o = Sprite3D(static_cast<int16_t>(s->view.squad_root_object), polygon, texture);
    Object_Hide(o);
    Object_SetBlendMode(o, kBlendAlpha);
    Object_SetCombineMode(o, kCombineModulate);
    Object_SetAlpha(o, 255);
    Object_SetScale(o, 1.25f, 1.0f, 1.0f);
    return static_cast<uint16_t>(o);
  };
  // Route markers use highlight polygons 0..4. The hover cursor also uses polygon 4, as a separate
  // object.
  for (int k = 0; k < 5; ++k) s->route_marker_objects[k] = make(s->view.point_highlight_polygons[k]);
  s->hover.cursor_object = make(s->view.point_highlight_polygons[4]);
}

void MapView_CreateFlashSprites(MapScene* s) {
  const int16_t texture = Texture_LoadFileVram(MAP_PICTURE_FLASH, -1);
  // One flash per flash_objects entry, all sharing one polygon and texture. They start fully
  // transparent, and Map_PhaseBlink sets alpha 255 when it shows them.
  const int16_t polygon = QuadUv({-16, 32, 16, 0}, {0.001f, 0.001f, 1, 1});
  for (uint16_t& o : s->view.flash_objects)
    o = static_cast<uint16_t>(EffectSprite(s, polygon, texture, -1, 0, kBlendAlpha));
}

void MapView_CreateEmphasisSprite(MapScene* s) {
  const int16_t texture = Texture_LoadFileVram(MAP_PICTURE_EMPHASIS, -1);
  // The emphasis quad uses the top half of its texture and adds its colour over the scene.
  s->view.emphasis_object = static_cast<uint16_t>(
      EffectSprite(s, QuadUv({-16, 48, 16, 32}, {0.001f, 0.001f, 1, 0.5f}), texture, 0, 255, kBlendAdd));
}

void MapView_CreateArrivalSprite(MapScene* s) {
  const int16_t texture = Texture_LoadFileVram(MAP_PICTURE_ARRIVAL, -1);
  // The arrival picture starts transparent. Map_PhaseNewSquad shows it at alpha 128 and scrolls
  // its UVs.
  s->view.arrival_object = static_cast<uint16_t>(
      EffectSprite(s, QuadUv({-16, 32, 16, 0}, {0.001f, 0.001f, 1, 1}), texture, -1, 0, kBlendAdd));
}

void MapView_CreatePointBeacon(MapScene* s) {
  const int16_t texture = Texture_LoadFileVram(MAP_PICTURE_BEACON, -1);
  // The beacon quad uses three quarters of its texture in each direction. It is created at alpha
  // 255, which Map_UpdatePointBeacon replaces with its fade.
  s->view.beacon_object = static_cast<uint16_t>(EffectSprite(
      s, QuadUv({-24, 96, 24, 32}, {0.001f, 0.001f, 0.75f, 0.75f}), texture, -1, 255, kBlendAdd));
}

void MapView_CreateBackgroundLayers(MapScene* s) {
  const int16_t tilt = static_cast<int16_t>(s->view.tilt_object);
  struct Layer {
    int16_t picture;
    QuadRect rect, uv;
    float z;
    int16_t blend;
    uint8_t alpha;
  };
  auto make = [&](int i, const Layer& l) {
    const int16_t o = Sprite3D(tilt, QuadUv(l.rect, l.uv), Texture_LoadFileVram(l.picture, -1));
    Object_SetCombineMode(o, kCombineModulate);
    Object_SetFilter(o, kFilterLinear);
    Object_SetPosition(o, 0, 0, l.z);
    Object_SetBlendMode(o, l.blend);
    Object_SetAlpha(o, l.alpha);
    s->view.background_objects[i] = static_cast<uint16_t>(o);
    return o;
  };
  // Variant 0 stacks two copies of the background picture at depths -50 and -100. Variant 1 makes
  // three layers from pictures 16 and 17. Any other variant puts the background picture behind two
  // side-by-side halves, 156 and 157, scaled by 1.5. Each layer is then shifted back 64 in draw
  // order.
  switch (Variant()) {
    case 0:
      for (int i = 0; i < 2; ++i) {
        const float h = 0.5f * static_cast<float>(i);
        make(i, {MAP_PICTURE_BACKGROUND,
                 {-640, -512, 640, 480},
                 {0, h, 1, h + 1},
                 i == 0 ? -50.0f : -100.0f,
                 kBlendAlpha,
                 128});
      }
      for (int i = 0; i < 2; ++i) Object_ShiftOrder(static_cast<int16_t>(s->view.background_objects[i]), -64);
      break;
    case 1:
      make(2, {17, {-128, -128, 128, 128}, {0, 0, 0.999f, 0.999f}, 50, kBlendAlpha, 128});
      make(0, {16, {-640, -640, 640, 640}, {0, 0, 0.999f, 0.999f}, 100, kBlendAdd, 255});
      make(1, {16, {-640, -640, 640, 640}, {0, 0, 0.999f, 0.999f}, 50, kBlendAdd, 127});
      for (int i = 0; i < 2; ++i) Object_ShiftOrder(static_cast<int16_t>(s->view.background_objects[i]), -64);
      Object_ShiftOrder(static_cast<int16_t>(s->view.background_objects[2]), -64);
      // Layer 2 is shifted back and then forward by 1.
      Object_ShiftOrder(static_cast<int16_t>(s->view.background_objects[2]), 1);
      break;
    default:
      make(2, {MAP_PICTURE_BACKGROUND, {-640, -768, 640, 720}, {0, 0, 1, 1}, 0, kBlendAlpha, 128});
      make(0, {156, {0, 0, 319.5f, -480}, {0.002f, 0.001f, 0.998f, 0.999f}, 200, kBlendAlpha, 255});
      make(1, {157, {319.5f, 0, 640, -480}, {0.002f, 0.001f, 0.998f, 0.999f}, 200, kBlendAlpha, 255});
      for (int i = 0; i < 2; ++i)
        Object_SetScale(static_cast<int16_t>(s->view.background_objects[i]), 1.5f, 1.5f, 1);
      for (int i : {2, 0, 1}) Object_ShiftOrder(static_cast<int16_t>(s->view.background_objects[i]), -64);
      break;
  }
}

void MapView_AnimateBackground(MapScene* s) {
  switch (Variant()) {
    case 0:
      for (int i = 0; i < 2; ++i) {
        // Layer 0 advances 0.0005 per call and layer 1 0.001, so they loop every 2000 and 1000
        // calls.
        s->view.background_phase[i] = Wrap(s->view.background_phase[i] + 0.0005f * static_cast<float>(i + 1));
        DriftTexture(s, i, 0.7580645f, 0.5f * static_cast<float>(i));
      }
      break;
    case 1: {
      // The layers follow the view at a sixteenth of its speed and also spin a full turn per phase
      // loop.
      const float X =
          320.0f - static_cast<float>(s->view.x) / 16.0f - 320.0f * static_cast<float>(s->view.scroll_x);
      const float Y =
          240.0f - static_cast<float>(s->view.y) / 16.0f - 240.0f * static_cast<float>(s->view.scroll_y);
      for (int i = 0; i < 2; ++i) {
        s->view.background_phase[i] = Wrap(s->view.background_phase[i] + 0.0005f * static_cast<float>(i + 1));
        const int16_t o = static_cast<int16_t>(s->view.background_objects[i]);
        Object_SetPosition(o, X, -Y, i == 0 ? 100.0f : -50.0f);
        Object_SetRotation(o, 0, 0, 360.0f * s->view.background_phase[i]);
      }
      s->view.background_phase[2] = Wrap(s->view.background_phase[2] + 0.01f);
      // Layer 2 bobs in depth: k runs 0..99 and d goes 0..50..0, so z is -25 - d/10. For example,
      // k = 70 gives d = 30 and z = -28.
      const int k = static_cast<int>(100.0f * s->view.background_phase[2]);
      const int d = k <= 50 ? k : 100 - k;
      Object_SetPosition(static_cast<int16_t>(s->view.background_objects[2]), X, -Y,
                         static_cast<float>(-25 - d / 10));
      break;
    }
    default:
      for (int i = 0; i < 2; ++i) {
        s->view.background_phase[i] = Wrap(s->view.background_phase[i] + 0.0005f * static_cast<float>(i + 1));
        // Layers 0 and 1 follow the view, with y moving at nine tenths of the view's speed.
        const float x = static_cast<float>(s->view.x - 320 * s->view.scroll_x - 640);
        const float y = static_cast<float>(640 - (s->view.y - s->view.y / 10 - 240 * s->view.scroll_y));
        Object_SetPosition(static_cast<int16_t>(s->view.background_objects[i]), x, y, 0);
      }
      s->view.background_phase[2] = Wrap(s->view.background_phase[2] + 0.0005f);
      DriftTexture(s, 2, 0.8387097f, 1.0f);
      break;
  }
}

void MapView_ScrollToTile(MapScene* s, int16_t column, int16_t row) {
  // The scroll is clamped to [0, columns - 2] by [0, rows - 2]. An unchanged scroll returns before
  // touching anything.
  const int16_t max_c = static_cast<int16_t>(World_GetMapColumns() - 2);
  const int16_t max_r = static_cast<int16_t>(World_GetMapRows() - 2);
  if (column < 0) column = 0;
  if (row < 0) row = 0;
  if (column > max_c) column = max_c;
  if (row > max_r) row = max_r;
  if (column == s->view.scroll_x && row == s->view.scroll_y) return;
  s->view.scroll_x = column;
  s->view.scroll_y = row;
  // A scroll drops the hover point and the route pulse.
  s->hover.point = 0;
  s->route_pulse = 0;
  const int16_t variant = Variant();
  // The picture grid has a border column and row around the map (picture column t covers
  // map x [256 t - 256, 256 t)), so cell (c, r) showing picture (scroll + c, scroll + r) spans
  // the same [256 scroll_x - 256, 256 scroll_x + 768) as the squads and the camera place it.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      int16_t picture, cache;
      MapView_TilePicture(variant, static_cast<int16_t>(column + c), static_cast<int16_t>(row + r), &picture,
                          &cache);
      int16_t source = s->view.blank_tile_texture;
      if (picture >= 0) {
        // Each picture is loaded once into its cache slot and copied into a grid texture on every
        // scroll; tile_copies counts the copies.
        if (s->view.tile_cache[cache] == -1) s->view.tile_cache[cache] = Texture_LoadFile(picture, -1);
        source = s->view.tile_cache[cache];
      }
      const int i = r * 4 + c;
      s->view.tile_sources[i] = source;
      ZizarezTexture_Copy(s->view.tile_textures[i], source);
      ++s->view.tile_copies;
    }
  // Units are re-placed because every sprite position depends on the new scroll.
  ReplaceUnits(s);
}

// x is clamped to [128, 256 W - 129]. y is taken as the screen's top edge (y - 240) and clamped
// against the map height. For example, x = 600 gives tx = 2, but 600 - 512 = 88 < 128 drops it to
// 1, so X = (600 - 256 - 256) 1.25 = 110.
void MapView_LookAt(MapScene* s, float x, float y, int16_t smooth) {
  const float W = static_cast<float>(World_GetMapColumns()), H = static_cast<float>(World_GetMapRows());
  const bool tilted = s->view.mode == 0;
  float yc = y - 240.0f;
  const float xc = std::fmin(256.0f * W - 129.0f, std::fmax(128.0f, x));
  // In mode 0 on variant 0 the top edge cannot go above 0. Otherwise it stays just below -240.
  if (tilted && Variant() == 0) {
    yc = std::fmax(0.0f, yc);
  } else if (yc <= -240.0f) {
    yc = -239.0f;
  }
  yc = std::fmin(240.0f * H - 481.0f, yc);
  int16_t tx = static_cast<int16_t>(std::trunc(xc / 256.0f));
  if (xc - 256.0f * tx < 128.0f && tx > 0) --tx;
  const int16_t ty = static_cast<int16_t>(std::trunc(yc / 240.0f));
  MapView_ScrollToTile(s, tx, ty);
  const float X = (xc - 256.0f * tx - 256.0f) * 1.25f;
  const float d = -(yc - 240.0f * ty);
  // In mode 0 the in-tile offset is rotated by the 40 degree tilt. Otherwise it stays flat.
  CameraVec target = tilted ? CameraVec{X, std::cos(kTilt) * d, std::sin(kTilt) * d} : CameraVec{X, d, 0};
  // smooth 0 sets the target and recomputes the orbit eye at once. Any other value eases the
  // target over 40 steps.
  if (smooth == 0) {
    CameraRecord& c = g_Camera;
    Camera_SetTarget(target.x, target.y, target.z);
    Camera_CalcOrbitEye(&c.src_eye, &c.up, c.src_target, c.distance, {c.yaw, c.pitch, c.roll});
    c.angles_dirty = 0;
  } else {
    Camera_MoveTargetTo(target.x, target.y, target.z, 40);
  }
  s->view.x = static_cast<int16_t>(std::trunc(xc));
  // The stored view is the clamped centre, and it is also handed to World_SetStartView.
  s->view.y = static_cast<int16_t>(std::trunc(yc + 240.0f));
  World_SetStartView(s->view.x, s->view.y);
}

void MapView_LookAtRelative(MapScene* s, float dx, float dy, int16_t smooth) {
  MapView_LookAt(s, static_cast<float>(s->view.x) + dx, static_cast<float>(s->view.y) + dy, smooth);
}

void MapView_LookAtUnit(MapScene* s, int16_t squad) {
  if (!ValidSquad(squad)) return;
  MapView_LookAt(s, static_cast<float>(s->units[squad].x), static_cast<float>(s->units[squad].y), 0);
}

void MapView_RequestLookAt(MapScene* s, float x, float y) {
  // Only records the point. Nothing here moves the view.
  s->view.look_at_request = 1;
  s->view.look_at_x = static_cast<int16_t>(x);
  s->view.look_at_y = static_cast<int16_t>(y);
}

void MapView_GetScrollTile(const MapScene* s, int32_t out[2]) {
  out[0] = s->view.scroll_x;
  out[1] = s->view.scroll_y;
}

void MapView_GetLookAt(const MapScene* s, int32_t out[2]) {
  out[0] = s->view.x;
  out[1] = s->view.y;
}

// Rows hold 2 squads when n is at most 4, otherwise 3, and a shorter leftover row goes first. Rows
// are 24 apart, ending at y 0, and squads are 16 apart, centred. For example, n = 5 gives (-8,
// -24), (8, -24), then (-16, 0), (0, 0), (16, 0). out must hold n entries.
void MapView_GetSpreadOffsets(int32_t (*out)[2], int16_t n) {
  if (n <= 0) return;
  const int p = n <= 4 ? 2 : 3;
  const int rows = n / p, rest = n % p;
  int y = 24 * (1 - (rest > 0 ? 1 : 0) - rows);
  int k = 0;
  for (int j = 0; j < rest; ++j, ++k) {
    out[k][0] = -8 * (rest - 1) + 16 * j;
    out[k][1] = y;
  }
  if (rest > 0) y += 24;
  const int first_x = p == 2 ? -8 : -16;
  for (int row = 0; row < rows; ++row, y += 24)
    for (int j = 0; j < p; ++j, ++k) {
      out[k][0] = first_x + 16 * j;
      out[k][1] = y;
    }
}

void MapView_PlaceUnitSprite(MapScene* s, int16_t squad) {
  if (!ValidSquad(squad)) return;
  const MapUnit& u = s->units[squad];
  PlaceSprite(s, static_cast<int16_t>(u.object), u.x, u.y);
}

void MapView_PlaceSprite(const MapScene* s, int16_t object, int32_t x, int32_t y, float z) {
  // For example, x = 600 with scroll_x 2 gives (600 - 512) 1.25 = 110. y is negated because screen
  // y runs downward on the map.
  Object_SetPosition(object, static_cast<float>(x - kTileW * s->view.scroll_x) * 1.25f,
                     -static_cast<float>(y - kTileH * s->view.scroll_y), z);
}

void MapView_SetQuadUv(int16_t polygon, const float (&uv)[4][2]) {
  // The four UV pairs go to the quad's vertices in order. A polygon that fails to lock is left
  // unchanged.
  auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(polygon));
  if (!v) return;
  for (int k = 0; k < 4; ++k) Polygon_SetVertexUv3D(&v[k], uv[k][0], uv[k][1]);
  Polygon_Unlock(polygon);
}

void MapView_SpreadSquads(MapScene* s) {
  bool marked[MAP_UNIT_MAX] = {};
  // While a battle is being resumed, chained or pending, the request's player squad (kind 0) or
  // enemy squad (kind 1) is marked so its position is left as it is.
  if (System_GetMapResume() || System_IsBattleChain() || World_IsEncounterPending()) {
    const BattleRequest* q = System_GetBattleRequest();
    const int16_t kept = q->kind == 0 ? q->player_squad : q->kind == 1 ? q->enemy_squad : int16_t{-1};
    if (ValidSquad(kept)) marked[kept] = true;
  }
  auto shown = [&](int i) { return !marked[i] && s->units[i].in_use && s->units[i].visible; };
  // Squads are grouped by point in slot order. Each group is laid out around its point, and a lone
  // squad sits right on it because its offsets stay zero.
  for (int first = 0; first < MAP_UNIT_MAX; ++first) {
    if (!shown(first)) continue;
    int16_t group[MAP_UNIT_MAX];
    int16_t n = 0;
    const uint16_t point = s->units[first].point;
    for (int i = first; i < MAP_UNIT_MAX; ++i)
      if (shown(i) && s->units[i].point == point) {
        group[n++] = static_cast<int16_t>(i);
        marked[i] = true;
      }
    int32_t pos[2];
    Map_GetLocationPos(pos, static_cast<int16_t>(point));
    int32_t offsets[MAP_UNIT_MAX][2] = {};
    if (n >= 2) MapView_GetSpreadOffsets(offsets, n);
    for (int k = 0; k < n; ++k) {
      Map_SetUnitPos(s, group[k], pos[0] + offsets[k][0], pos[1] + offsets[k][1]);
      MapView_PlaceUnitSprite(s, group[k]);
    }
  }
}

void Map_MarkActed(MapScene* s, int16_t squad) {
  if (!ValidSquad(squad)) return;
  s->units[squad].acted = 1;
  // An acted squad is drawn at half brightness.
  Object_SetColor(static_cast<int16_t>(s->units[squad].object), 128, 128, 128);
  Object_SetCombineMode(static_cast<int16_t>(s->units[squad].object), kCombineModulate);
  Squad_SetActed(squad, 1);
}

void Map_SetUnitActed(MapScene* s, int16_t squad, int16_t flag) {
  if (!ValidSquad(squad)) return;
  // Clearing the mark restores full colour.
  if (flag != 0) return Map_MarkActed(s, squad);
  s->units[squad].acted = 0;
  Squad_SetActed(squad, 0);
  Object_SetColor(static_cast<int16_t>(s->units[squad].object), 255, 255, 255);
}

void Map_PlaceUnitAtSquadPoint(MapScene* s, int16_t squad) {
  if (!ValidSquad(squad)) return;
  int32_t pos[2];
  // Places the unit from the point the squad system holds, not the unit's own point field.
  Map_GetLocationPos(pos, Squad_GetPoint(squad));
  s->units[squad].x = pos[0];
  s->units[squad].y = pos[1];
  MapView_PlaceUnitSprite(s, squad);
}
