#include "screens/squad/disp_sprites.h"

void DispSprite(DispObj* o, int16_t texture, float sx, float sy, float w, float h, float x, float y) {
  o->Init();
  o->SetTexture(texture);
  o->CreateSprite(sx, sy, w, h);
  o->SetPosition(x, y);
}

void DispNumber(DispObj* o, int32_t value) {
  o->Init();
  o->CreateNumber(value);
  o->SetVisible(1);
}

void DispPlaceAbout(DispObj* o, float x, float y, float cx, float cy) {
  // A digit string's offset moves its glyphs away from its point; a sprite's pivot
  // is the point of the sprite drawn there.
  if (o->is_digit)
    o->SetOrigin(x - cx, y - cy);
  else
    o->SetOrigin(cx - x, cy - y);
  o->SetPosition(cx, cy);
}
