/*
 * Drives the graphics managers through release, start-up and scene switch. FreeScene and
 * StartScene are the shared halves. release_graphics also drops the system textures and fixed
 * quads and lists. RestartGraphics clears and reinstalls those before starting a scene, and
 * NextSceneGraphics only swaps the scene.
 */
#include "tests/OBJECT/graphics_restart.h"

#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"

namespace test {
namespace {

void FreeScene() {
  Texture_FreeAll();
  Polygon_FreeAll();
  IndexBuf_FreeAll();
  Object_FreeAll();
}

void StartScene() {
  Object_InitScene();
  IndexBuf_InitScene();
  Polygon_InitScene();
  Texture_InitScene();
  Camera_Reset();
  Camera_Update();
}

}  // namespace

void release_graphics() {
  FreeScene();
  Texture_ReleaseSystem();
  Polygon_ReleaseFixed();
  IndexBuf_ReleaseFixed();
}

void RestartGraphics() {
  release_graphics();
  Object_Init();
  IndexBuf_ClearFixed();
  Polygon_ClearFixed();
  Texture_ClearSystem();
  Texture_InstallPlatformHooks();
  StartScene();
}

void NextSceneGraphics() {
  FreeScene();
  StartScene();
}

}  // namespace test
