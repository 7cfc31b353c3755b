/*
 * Owns the display-object tree: 4,096 numbered records, two roots and five system objects, all in
 * g_ObjectManager and reached by number through Object_GetPointer. Each parent keeps a doubly
 * linked chain of children through first_child, last_child, prev and next, and every tree
 * operation detaches a record before linking it again, so no record sits in two chains. New
 * numbers are handed out in sequence first and, once all 4,096 were given, by scanning for a free
 * record. Object_Init numbers the records once, Object_InitScene resets them per scene and builds
 * the system objects on first use, and Object_FreeAll drops every link.
 */
#include "OBJECT/object.h"

#include "OBJECT/indexbuf.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/LibD3D.h"
#include "platform/TouchGesture.h"

ObjectManager g_ObjectManager;

namespace {

ObjectManager& M() { return g_ObjectManager; }

// Negative numbers become 32,768 or more as unsigned, so one compare keeps only 0..4095.
bool IsOrdinary(int16_t n) { return static_cast<uint16_t>(n) < OBJECT_MAX; }

void ClearLinks(ObjectRecord* r) { r->next = r->prev = r->parent = r->first_child = r->last_child = nullptr; }

// Appends at the tail, so a newly added child comes last in its parent's chain.
void AppendChild(ObjectRecord* parent, ObjectRecord* child) {
  child->parent = parent;
  child->prev = parent->last_child;
  child->next = nullptr;
  if (parent->last_child)
    parent->last_child->next = child;
  else
    parent->first_child = child;
  parent->last_child = child;
}

void Detach(ObjectRecord* r) {
  ObjectRecord* p = r->parent;
  // Without a parent the record is in no chain and its links are left as they are.
  if (!p) return;
  if (r->prev) r->prev->next = r->next;
  if (r->next) r->next->prev = r->prev;
  if (p->first_child == r) p->first_child = r->next;
  if (p->last_child == r) p->last_child = r->prev;
  r->next = r->prev = r->parent = nullptr;
}

// Links b (unlinked) as the next sibling of a.
void LinkAfter(ObjectRecord* a, ObjectRecord* b) {
  // a must have a parent; when a was last, b becomes the parent's last child.
  ObjectRecord* p = a->parent;
  b->parent = p;
  b->prev = a;
  b->next = a->next;
  if (a->next)
    a->next->prev = b;
  else
    p->last_child = b;
  a->next = b;
}

void LinkFirst(ObjectRecord* p, ObjectRecord* b) {
  b->parent = p;
  b->prev = nullptr;
  b->next = p->first_child;
  if (p->first_child)
    p->first_child->prev = b;
  else
    p->last_child = b;
  p->first_child = b;
}

// Roots and system objects carry negative numbers, ordinary records 0..4095.
bool IsFixed(const ObjectRecord* r) { return r->object_no < 0; }

// Fills a system object without linking it into the tree; visible decides whether it starts shown.
void SetupSystem(int16_t no, int16_t ib, int16_t polygon, int16_t texture, float w, float h, int16_t geometry,
                 int16_t visible) {
  ObjectRecord* r = Object_GetPointer(no);
  r->object_no = no;
  r->index_buffer_no = ib;
  r->polygon_no = polygon;
  r->texture_no = texture;
  r->width = w;
  r->height = h;
  r->geometry_mode = geometry;
  r->pos_x = r->pos_y = r->pos_z = 0.0f;
  r->pos_dirty = 1;
  r->alpha_dirty = 1;
  r->kind = OBJECT_KIND_2D;
  r->blend_mode = 2;
  r->in_use = 1;
  r->visible = visible;
}

// Sizes a whole-picture sprite from its texture and gives it a rectangle of that size.
int16_t FinishWholeSprite(int16_t n, int16_t texture_no) {
  ObjectRecord* r = Object_GetPointer(n);
  r->kind = OBJECT_KIND_2D;
  r->geometry_mode = 1;
  r->scaled = r->rotated = r->pivot_mode = 0;
  r->texture_no = texture_no;
  r->index_buffer_no = INDEXBUF_QUAD;
  // A picture that could not be loaded leaves a sprite of size 0 without polygon: it
  // draws nothing, and no assertion is raised by asking the missing texture its size.
  if (texture_no == -1) {
    r->width = r->height = 0.0f;
    return n;
  }
  r->width = static_cast<float>(Texture_GetWidth(texture_no));
  r->height = static_cast<float>(Texture_GetHeight(texture_no));
  // The rectangle spans 0,0 to width-1,height-1, e.g. 0..31 for a 32-pixel texture.
  r->polygon_no = Polygon_CreateRect(0, 0, r->width - 1, r->height - 1);
  return n;
}

// The three resource numbers of a fresh object (n may be the -1 of a failed creation).
int16_t WithNumbers(int16_t n, int16_t index_buffer_no, int16_t polygon_no, int16_t texture_no) {
  if (n < 0) return n;
  // n is an ordinary number here, so the array is indexed directly.
  ObjectRecord* r = &g_ObjectManager.objects[n];
  r->index_buffer_no = index_buffer_no;
  r->polygon_no = polygon_no;
  r->texture_no = texture_no;
  return n;
}

}  // namespace

// ---- lookup

ObjectRecord* Object_GetPointer(int16_t n) {
  ObjectManager& m = M();
  if (IsOrdinary(n)) return &m.objects[n];
  switch (n) {
    case OBJECT_ROOT_3D: return &m.root_3d;
    case OBJECT_ROOT_2D: return &m.root_2d;
    case OBJECT_CURSOR:
    case OBJECT_FADE:
    case OBJECT_SYS_BAR:
    case OBJECT_SYS_PANEL:
    // OBJECT_CURSOR - n maps -10 to system[0] and -14 to system[4].
    case OBJECT_SYS_PANEL_CURSOR: return &m.system[OBJECT_CURSOR - n];
    default: return nullptr;
  }
}

VERTEX_2D* Object_LockQuad(int16_t n) {
  const ObjectRecord* o = Object_GetPointer(n);
  return o ? static_cast<VERTEX_2D*>(Polygon_Lock(o->polygon_no)) : nullptr;
}

void Object_UnlockQuad(int16_t n) {
  if (const ObjectRecord* o = Object_GetPointer(n)) Polygon_Unlock(o->polygon_no);
}

void Object_GetPivot(float* out, int16_t n) {
  // Only ordinary objects have their pivot copied; out is untouched otherwise.
  if (!IsOrdinary(n)) return;
  out[0] = M().objects[n].pivot_x;
  out[1] = M().objects[n].pivot_y;
}

host::gfx::Mat4* Object_GetWorldMatrix(int16_t n) {
  // The final matrix, not world_matrix, is handed out.
  return IsOrdinary(n) ? &M().objects[n].final_matrix : nullptr;
}

int Object_HitTest(int16_t n, int16_t x, int16_t y) {
  const ObjectRecord* r = Object_GetPointer(n);
  // Only 2D objects in geometry mode 1 take part; every other object never hits.
  if (!r || r->kind != OBJECT_KIND_2D || r->geometry_mode != 1) return 0;
  const float l = r->pos_x - r->pivot_x, t = r->pos_y - r->pivot_y;
  // Bounds are inclusive and pivot-relative: pos 10, pivot 0, width 32 hits x from 10 to 42.
  return l <= x && x <= l + r->width && t <= y && y <= t + r->height ? 1 : 0;
}

// ---- allocation

int16_t Object_Alloc() {
  ObjectManager& m = M();
  int no = -1;
  // Mode 0 hands out 0, 1, 2, and so on without looking at in_use; once 4,096 numbers were given,
  // mode 1 scans for the lowest record with in_use 0 instead.
  if (m.alloc_mode == 0) {
    no = m.next_no++;
    if (m.next_no >= OBJECT_MAX) m.alloc_mode = 1;
  } else {
    for (int i = 0; i < OBJECT_MAX; ++i) {
      if (m.objects[i].in_use == 0) {
        no = i;
        break;
      }
    }
  }
  // Only mode 1 can fail: the device is reset, a yes/no question box is shown, and -1 is returned.
  if (no < 0) {
    LibD3D_ResetDevice(1);
    host::dialog::show(System_GetMainWindowHandle(), SJ("オブジェクト確保失敗！"), SJ("ゲームの終了確認"),
                       host::dialog::Buttons::YesNo, host::dialog::Icon::Question,
                       host::dialog::Modality::Task);
    return -1;
  }
  ObjectRecord* r = &m.objects[no];
  // The record goes back to the defaults of Object_InitRecord before it is marked in use and
  // visible.
  Object_InitRecord(r);
  r->in_use = 1;
  r->visible = 1;
  return static_cast<int16_t>(no);
}

int16_t Object_Alloc2D() {
  const int16_t n = Object_Alloc();
  if (n < 0) return n;
  ObjectRecord* r = &M().objects[n];
  r->texture_no = r->index_buffer_no = r->polygon_no = -1;
  r->back_layer = 0;
  r->alpha = 255;
  r->kind = OBJECT_KIND_2D;
  r->geometry_mode = 2;
  // Every 2D object starts as the last child of the 2D root; Object_Alloc alone links nothing, so
  // 3D objects start outside the tree.
  AppendChild(&M().root_2d, r);
  return n;
}

int16_t Object_Create2D(int16_t index_buffer_no, int16_t polygon_no, int16_t texture_no) {
  return WithNumbers(Object_Alloc2D(), index_buffer_no, polygon_no, texture_no);
}

int16_t Object_Create3D(int16_t index_buffer_no, int16_t polygon_no, int16_t texture_no) {
  return WithNumbers(Object_Alloc(), index_buffer_no, polygon_no, texture_no);
}

int16_t Object_CreateFromFile(int16_t file_no) {
  const int16_t n = Object_Alloc2D();
  if (n < 0) return n;
  // A failed load passes -1 on and leaves a sprite of size 0.
  return FinishWholeSprite(n, Texture_LoadFileVram(file_no, -1));
}

int16_t Object_CreateFromTexture(int16_t texture_no) {
  const int16_t n = Object_Alloc2D();
  if (n < 0) return n;
  return FinishWholeSprite(n, texture_no);
}

int16_t Object_CreateFromTextureRect(FloatPair src, FloatPair size, FloatPair screen, FloatPair tex_size,
                                     int16_t texture_no) {
  // The polygon is made before the object number is known.
  const int16_t polygon = Polygon_CreateSprite(src, size, tex_size, 0, -1);
  const int16_t n = Object_Alloc2D();
  if (n < 0) return n;
  ObjectRecord* r = &M().objects[n];
  r->polygon_no = polygon;
  r->texture_no = texture_no;
  r->index_buffer_no = INDEXBUF_QUAD;
  r->pos_x = screen.x;
  r->pos_y = screen.y;
  r->pos_z = 0.0f;
  r->width = size.x;
  r->height = size.y;
  r->pivot_x = r->pivot_y = 0.0f;
  r->pivot_mode = 1;
  r->blend_mode = 2;
  r->combine_mode = 3;
  r->geometry_mode = 1;
  r->pos_dirty = r->pivot_dirty = 1;
  // Starts hidden, unlike the other creation functions.
  r->visible = 0;
  return n;
}

// ---- tree

int Object_AddChild(int16_t parent, int16_t child) {
  ObjectRecord* p = Object_GetPointer(parent);
  ObjectRecord* c = Object_GetPointer(child);
  if (!p || !c) return -1;
  // A root or system object never hangs under anything, and linking an object under
  // itself or its own descendant would make the tree a cycle the renderer never leaves.
  if (IsFixed(c)) return -1;
  // Walks from the new parent up to its root; meeting the child there means it is the parent
  // itself or one of its ancestors.
  for (const ObjectRecord* a = p; a; a = a->parent)
    if (a == c) return -1;
  // A child that is still linked elsewhere leaves its old chain first, so neither
  // chain is corrupted.
  Detach(c);
  AppendChild(p, c);
  return 0;
}

int Object_Unlink(int16_t n) {
  ObjectRecord* r = Object_GetPointer(n);
  if (!r) return -1;
  // The record keeps its own children.
  Detach(r);
  return 0;
}

void Object_BringToFront(int16_t n) {
  ObjectRecord* r = Object_GetPointer(n);
  // An object outside the tree stays outside.
  if (!r || !r->parent) return;
  ObjectRecord* p = r->parent;
  Detach(r);
  // Re-appending to the same parent puts it last in the chain.
  AppendChild(p, r);
}

void Object_MoveTo2DRoot(int16_t n) {
  ObjectRecord* r = Object_GetPointer(n);
  if (!r || IsFixed(r)) return;
  Detach(r);
  AppendChild(&M().root_2d, r);
}

void Object_InsertAfter(int16_t a, int16_t b) {
  ObjectRecord* ra = Object_GetPointer(a);
  ObjectRecord* rb = Object_GetPointer(b);
  // Inserting after itself, or after an object that has no parent, has no meaning.
  if (!ra || !rb || ra == rb || !ra->parent || IsFixed(rb)) return;
  // rb may not be ra's parent or any higher ancestor, or linking it beside ra would put it under
  // itself.
  for (const ObjectRecord* x = ra->parent; x; x = x->parent)
    if (x == rb) return;
  Detach(rb);
  LinkAfter(ra, rb);
}

void Object_ShiftOrder(int16_t n, int16_t shift) {
  ObjectRecord* r = Object_GetPointer(n);
  if (!r || !r->parent || shift == 0) return;
  ObjectRecord* p = r->parent;
  if (shift > 0) {
    ObjectRecord* cur = r;
    int steps = 0;
    // Walks up to shift later siblings, stopping at the chain's end: B in A B C D shifted by 2, or
    // by 5, gives A C D B.
    while (steps < shift && cur->next) {
      cur = cur->next;
      ++steps;
    }
    // A record already last does not move.
    if (steps == 0) return;
    Detach(r);
    LinkAfter(cur, r);
    return;
  }
  // Going back k places means linking after the sibling k+1 places earlier: C in A B C D with
  // shift -1 walks back to A and ends as A C B D.
  const int want = -static_cast<int>(shift) + 1;
  ObjectRecord* cur = r;
  int steps = 0;
  while (steps < want && cur->prev) {
    cur = cur->prev;
    ++steps;
  }
  if (steps == 0) return;
  Detach(r);
  // Fewer predecessors than needed put the record first: C shifted by -2 gives C A B D.
  if (steps == want)
    LinkAfter(cur, r);
  else
    LinkFirst(p, r);
}

void Object_Free(int16_t n) {
  // Roots and system objects are never freed.
  if (!IsOrdinary(n)) return;
  ObjectRecord* r = &M().objects[n];
  // Freed objects leave their chain, so later siblings keep being drawn even when
  // the caller did not unlink first.
  Detach(r);
  ClearLinks(r);
  // Only in_use 1 is cleared; the texture, polygon and index buffer numbers are left as they are.
  if (r->in_use == 1) r->in_use = 0;
}

// ---- life cycle

void Object_Construct() {}

// Leaves object_no untouched, so the number Object_Init or SetupSystem gave a record survives
// every reset.
void Object_InitRecord(ObjectRecord* r) {
  ClearLinks(r);
  r->in_use = 0;
  r->blend_mode = 1;
  r->combine_mode = 1;
  r->filter_mode = 1;
  r->back_layer = 0;
  r->billboard = 0;
  r->kind = OBJECT_KIND_3D;
  r->alpha = r->red = r->green = r->blue = 255;
  r->scale_x = r->scale_y = r->scale_z = 1.0f;
  r->pos_x = r->pos_y = r->pos_z = 0.0f;
  r->rot_x = r->rot_y = r->rot_z = 0.0f;
  r->pivot_x = r->pivot_y = 0.0f;
  r->pos_dirty = r->rot_dirty = 1;
  r->scale_dirty = r->alpha_dirty = r->color_dirty = r->pivot_dirty = 0;
  r->scaled = r->rotated = r->pivot_mode = 0;
  r->matrix_mode = 1;
  r->texture_no = r->index_buffer_no = r->polygon_no = -1;
  r->blink_task = -1;
}

void Object_Init() {
  ObjectManager& m = M();
  for (int i = 0; i < OBJECT_MAX; ++i) m.objects[i].object_no = static_cast<int16_t>(i);
  for (int i = 0; i < 5; ++i) {
    Object_InitRecord(&m.system[i]);
    // system[i] gets -10 - i, matching Object_GetPointer.
    m.system[i].object_no = static_cast<int16_t>(OBJECT_CURSOR - i);
  }
  for (ObjectRecord* root : {&m.root_3d, &m.root_2d}) {
    // Roots are never drawn themselves and hold no resources.
    root->kind = OBJECT_KIND_NONE;
    root->visible = 0;
    root->polygon_no = root->index_buffer_no = root->texture_no = -1;
    root->world_matrix = host::gfx::MatrixIdentity();
  }
  m.root_3d.object_no = OBJECT_ROOT_3D;
  m.root_2d.object_no = OBJECT_ROOT_2D;
}

void Object_FreeAll() {
  ObjectManager& m = M();
  for (ObjectRecord& r : m.objects) {
    if (!r.in_use) continue;
    // Links are cleared on each record in use without detaching, since both roots' chains are
    // cleared just after.
    ClearLinks(&r);
    if (r.in_use == 1) r.in_use = 0;
  }
  ClearLinks(&m.root_3d);
  ClearLinks(&m.root_2d);
}

void Object_InitScene() {
  ObjectManager& m = M();
  // Numbering starts again at 0 in sequential mode.
  m.alloc_mode = 0;
  m.next_no = 0;
  m.root_3d.world_matrix = host::gfx::MatrixIdentity();
  m.root_2d.world_matrix = host::gfx::MatrixIdentity();
  // Every ordinary record goes back to in_use 0, whatever it held.
  for (ObjectRecord& r : m.objects) Object_InitRecord(&r);
  // System objects outlive scenes: they are set up only while system[0], the cursor, is not in
  // use.
  if (m.system[0].in_use) return;
  // Only the first two system records are reset here; the other three keep what Object_Init gave
  // them.
  Object_InitRecord(&m.system[0]);
  Object_InitRecord(&m.system[1]);
  SetupSystem(OBJECT_CURSOR, INDEXBUF_QUAD, -10, -10, 32, 32, 1, 1);
  SetupSystem(OBJECT_FADE, INDEXBUF_QUAD, -11, -1, 640, 480, 1, 0);
  // The fade starts hidden, white at alpha 128.
  ObjectRecord* fade = Object_GetPointer(OBJECT_FADE);
  fade->combine_mode = 2;
  fade->red = fade->green = fade->blue = 255;
  fade->alpha = 128;
  fade->color_dirty = 1;
  SetupSystem(OBJECT_SYS_BAR, INDEXBUF_QUAD3, -12, -12, 0, 0, 2, 0);
  SetupSystem(OBJECT_SYS_PANEL, INDEXBUF_QUAD, -13, -14, 0, 0, 2, 0);
  Object_GetPointer(OBJECT_SYS_PANEL)->alpha = 255;
  SetupSystem(OBJECT_SYS_PANEL_CURSOR, INDEXBUF_QUAD, -14, -14, 78, 25, 1, 0);
  ObjectRecord* hl = Object_GetPointer(OBJECT_SYS_PANEL_CURSOR);
  hl->combine_mode = 3;
  hl->alpha = 255;
}
