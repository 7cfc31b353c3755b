// Location markers: the small animated sprites that stand on map points. A point's
// mark (1 to 4) lives in the saved game; the map shows it as one or two marker
// sprites and rebuilds them at every map start. Each marker is a task that moves its
// sprite; all markers of one kind share one texture, into which one frame-cycling
// task per kind copies the kind's current frame, so any number of marked points
// costs one texture copy per kind and frame.
#pragma once
#include <cstdint>

struct MapScene;

constexpr int MARKER_KIND_MAX = 11;
constexpr int MARKER_CYCLE_FRAMES_MAX = 30;
constexpr int16_t MARKER_NONE = -1;
constexpr int16_t MARKER_MARK_MAX = 4;
constexpr int16_t MARKER_SE_SHAKE = 25, MARKER_SE_RISE = 305;
// The stage whose marker effect stops the music and fades the screen to black.
constexpr int16_t MARKER_FADE_STAGE = 27;

// The work record of a marker task.
struct MarkerInstance {
  int16_t kind;
  uint32_t counter;  // frames
  uint32_t period;
  MapScene* scene;
  int16_t object;
  float x, y;  // map pixels
  int32_t end_request;
};

// The work record of a kind's frame-cycling task: the kind's frames as loaded
// pictures, shown `frames_per_picture` frames each.
struct MarkerCycle {
  int16_t kind;
  uint32_t counter;
  MapScene* scene;
  int16_t frames[MARKER_CYCLE_FRAMES_MAX];
  int16_t frame_count;
  int16_t frames_per_picture;
};

// At map start, after the board: the kinds' polygons and textures, no cycling tasks
// and no live markers.
void Marker_InitKinds(MapScene* scene);
// At map start, after Marker_InitKinds: the markers of every marked point.
void Marker_RestoreAll(MapScene* scene);
// A marker of the kind at map pixel (x, y); its task number, MARKER_NONE when the
// kind is out of range or no task is free.
int16_t Marker_Create(MapScene* scene, int16_t kind, int32_t x, int32_t y);
// Marks a point that has no mark yet and shows it; a marked point is left alone.
void Marker_SetMark(MapScene* scene, int16_t point, int16_t mark);
void Marker_SetMark1(MapScene* scene, int16_t point);
void Marker_SetMark2(MapScene* scene, int16_t point);
void Marker_SetMark3(MapScene* scene, int16_t point);
void Marker_SetMark4(MapScene* scene, int16_t point);
// Clears a point's mark; its markers end at their next frame.
void Marker_Remove(MapScene* scene, int16_t point);

void Marker_InstanceTask();
void Marker_CycleTask();

// The live markers of a kind and its frame-cycling task (MARKER_NONE when none).
int16_t Marker_GetCount(int16_t kind);
int16_t Marker_GetCycleTask(int16_t kind);
// The marker record of a task number, null when the task is not a live marker.
MarkerInstance* Marker_GetInstance(int16_t task);
