// The graphics managers' start, release and scene switch as start-up and the scene
// switch do them, for the tests' graphics rig and the fuzz targets that draw (no
// test framework, so the fuzz build links it too).
#pragma once

namespace test {

// Releases everything the graphics managers hold and starts them again as start-up
// and the first scene set-up do (the system objects, quads, lists and textures).
void RestartGraphics();
// Releases everything the graphics managers hold (before their device goes).
void release_graphics();
// What a scene switch does to them: frees what the scene made (its textures, quads,
// lists and objects) and sets them up for the next one; the system pictures stay.
void NextSceneGraphics();

}  // namespace test
