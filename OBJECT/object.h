// The object manager: 4,096 display objects (2D sprites and 3D meshes) in one tree
// under two fixed roots, five system objects that outlive scenes, the setters that
// only store values and raise dirty flags, the blink task and the per-frame renderer.
#pragma once
#include <cstdint>

#include "host/gfx/math.h"

// Ordinary objects are numbered 0..4095; negative numbers name the fixed objects below.
constexpr int OBJECT_MAX = 4096;
constexpr int16_t OBJECT_NONE = -1;
constexpr int16_t OBJECT_ROOT_3D = -2;
constexpr int16_t OBJECT_ROOT_2D = -3;
// The five system objects -10..-14 live in ObjectManager::system in that order.
constexpr int16_t OBJECT_CURSOR = -10;
constexpr int16_t OBJECT_FADE = -11;
constexpr int16_t OBJECT_SYS_BAR = -12;
constexpr int16_t OBJECT_SYS_PANEL = -13;
constexpr int16_t OBJECT_SYS_PANEL_CURSOR = -14;

// Roots have kind NONE; Object_InitRecord makes a record 3D and the 2D creation functions switch
// it to 2D.
enum ObjectKind : int16_t { OBJECT_KIND_NONE = 0, OBJECT_KIND_2D = 1, OBJECT_KIND_3D = 2 };

// One display object; roots, system objects and numbered objects share this layout and differ only
// in object_no and where they are stored.
struct ObjectRecord {
  // Sibling links within the parent's chain, null at either end.
  ObjectRecord* next;
  ObjectRecord* prev;
  ObjectRecord* parent;
  // Children from first to last, both null when there are none.
  ObjectRecord* first_child;
  ObjectRecord* last_child;
  // 1 while in use; freeing clears only a value of exactly 1.
  int16_t in_use;
  int16_t visible;
  int16_t blend_mode;
  int16_t combine_mode;
  int16_t filter_mode;
  int16_t back_layer;
  int16_t billboard;
  int16_t kind;
  // Mode 1 is the one Object_HitTest accepts and the one whole-picture and rectangle sprites use;
  // Object_Alloc2D starts at 2.
  int16_t geometry_mode;
  float pivot_x, pivot_y;
  float width, height;
  // Each runs 0..255; new records start at 255 for all four.
  uint8_t alpha, red, green, blue;
  // Set by Object_Init or SetupSystem and kept through every reset.
  int16_t object_no;
  float pos_x, pos_y, pos_z;
  float rot_x, rot_y, rot_z;
  float scale_x, scale_y, scale_z;
  // Object_InitRecord starts only position and rotation dirty.
  int16_t pos_dirty, rot_dirty, scale_dirty, alpha_dirty, color_dirty, pivot_dirty;
  int16_t scaled, rotated;
  int16_t pivot_mode;
  int16_t matrix_mode;
  // -1 means no resource; INDEXBUF_QUAD and INDEXBUF_QUAD3 name the fixed index lists.
  int16_t texture_no;
  int16_t index_buffer_no;
  int16_t polygon_no;
  // Object_GetWorldMatrix hands out final_matrix; the roots' world_matrix is set to identity each
  // scene.
  host::gfx::Mat4 scale_matrix, local_matrix, world_matrix, final_matrix;
  // -1 while no blink task belongs to the object.
  int16_t blink_task;
};

struct ObjectManager {
  int16_t last_blend, last_combine, last_filter, last_back_layer;
  int16_t pass;
  // 0 hands out numbers in sequence from next_no, 1 reuses the lowest free record;
  // Object_InitScene resets both to 0.
  int16_t alloc_mode;
  int16_t next_no;
  host::gfx::Mat4 view_matrix, projection_matrix, billboard_matrix;
  ObjectRecord objects[OBJECT_MAX];
  // Index 0 holds -10, index 4 holds -14.
  ObjectRecord system[5];  // -10 .. -14
  // Fixed roots of the 3D and 2D trees, never freed or linked under another object.
  ObjectRecord root_3d, root_2d;
  int16_t last_index_buffer, last_polygon, last_texture, last_vertex_type;
  uint32_t vertex_count, triangle_count;
  // Matrix mode 2: whether a parent transform was set this frame, and by whose parent.
  int16_t mode2_set;
  ObjectRecord* mode2_parent;
};
extern ObjectManager g_ObjectManager;

// Lookup.
ObjectRecord* Object_GetPointer(int16_t object_no);
// Writes out[0] and out[1] for ordinary objects only.
void Object_GetPivot(float* out, int16_t object_no);
// Null for any number outside 0..4095.
host::gfx::Mat4* Object_GetWorldMatrix(int16_t object_no);
// 1 when the point lies inside the rectangle of a 2D object in geometry mode 1, else 0.
int Object_HitTest(int16_t object_no, int16_t x, int16_t y);

// The four screen vertices of a 2D object's quad, for writing in place: null when the
// object or its polygon does not exist. Every lock is paired with Object_UnlockQuad.
struct VERTEX_2D;
VERTEX_2D* Object_LockQuad(int16_t object_no);
void Object_UnlockQuad(int16_t object_no);

// Allocation and creation: the new number, or -1.
int16_t Object_Alloc();
// Alloc2D links the new object under the 2D root; Alloc links nothing.
int16_t Object_Alloc2D();
int16_t Object_Create2D(int16_t index_buffer_no, int16_t polygon_no, int16_t texture_no);
int16_t Object_Create3D(int16_t index_buffer_no, int16_t polygon_no, int16_t texture_no);
// Loads the file as a texture and sizes the sprite from it.
int16_t Object_CreateFromFile(int16_t file_no);
int16_t Object_CreateFromTexture(int16_t texture_no);
struct FloatPair;
// Creates the object hidden.
int16_t Object_CreateFromTextureRect(FloatPair src, FloatPair size, FloatPair screen, FloatPair tex_size,
                                     int16_t texture_no);

// Tree.
int Object_AddChild(int16_t parent, int16_t child);
int Object_Unlink(int16_t object_no);
void Object_BringToFront(int16_t object_no);
void Object_MoveTo2DRoot(int16_t object_no);
void Object_InsertAfter(int16_t a, int16_t b);
// Moves an object n places later (positive) or earlier (negative) among its siblings, stopping at
// either end.
void Object_ShiftOrder(int16_t object_no, int16_t n);
// Ordinary numbers only; the object leaves its chain.
void Object_Free(int16_t object_no);

// Life cycle.
void Object_Construct();
void Object_Init();
void Object_FreeAll();
// Resets all ordinary objects and sets up the system objects the first time.
void Object_InitScene();
void Object_InitRecord(ObjectRecord* record);

// Setters.
void Object_SetPosition(int16_t object_no, float x, float y, float z);
void Object_AddPosition(int16_t object_no, float dx, float dy, float dz);
void Object_SetRotation(int16_t object_no, float x, float y, float z);
void Object_AddRotation(int16_t object_no, float dx, float dy, float dz);
void Object_SetScale(int16_t object_no, float x, float y, float z);
void Object_AddScale(int16_t object_no, float dx, float dy, float dz);
void Object_Show(int16_t object_no);
void Object_Hide(int16_t object_no);
void Object_SetAlpha(int16_t object_no, uint8_t a);
void Object_AddAlpha(int16_t object_no, int16_t d);
void Object_SetColor(int16_t object_no, uint8_t r, uint8_t g, uint8_t b);
void Object_SetPivot(int16_t object_no, float x, float y);
void Object_SetSize(int16_t object_no, float width, float height);
void Object_SetTexture(int16_t object_no, int16_t texture_no);
void Object_SetPolygon(int16_t object_no, int16_t polygon_no);
void Object_SetIndexBuffer(int16_t object_no, int16_t index_buffer_no);
void Object_SetBlendMode(int16_t object_no, int16_t mode);
void Object_SetCombineMode(int16_t object_no, int16_t mode);
void Object_SetFilter(int16_t object_no, int16_t mode);
void Object_SetGeometryMode(int16_t object_no, int16_t mode);
void Object_SetBillboard(int16_t object_no, int16_t flag);
void Object_SetBackLayer(int16_t object_no, int16_t flag);
void Object_SetMatrixMode(int16_t object_no, int16_t mode);
void Object_RotateTexture90(int16_t object_no);

// Blink.
struct BlinkRecord {
  uint16_t object_no;
  uint32_t frame;
  int32_t period;
  uint32_t reversals;
  int32_t limit;
  float alpha;
  float step;
  uint8_t upper, lower;
};
void Object_StartBlink(int16_t object_no, int16_t period, int16_t limit, uint8_t a, uint8_t b);
void Object_StopBlink(int16_t object_no);
void Object_BlinkTask();
void Object_BlinkStep(BlinkRecord* r);

// Renderer.
void Object_RenderFrame();
