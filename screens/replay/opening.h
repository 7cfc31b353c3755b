// The opening movie as a scene: played from the replay gallery's movie cell or from a
// scenario that stored the script to follow it. It ends at the movie's end, on any
// failure of the player, or at a click or cancel, and goes on to the gallery (in
// replay mode), the title, or that script.
#pragma once
#include <cstdint>

// The movie file, as the game names it.
constexpr const char* OPENING_MOVIE_PATH = "data\\talvin_op.mpg";

struct OpeningScreen {
  int32_t finished;  // 1 once the movie was stopped and the next scene requested
};

// Entry of the opening scene in the scene table.
void Opening_SceneEntry();
void Opening_Init(OpeningScreen* opening);
void Opening_TaskMain();
// One frame while the movie plays.
void Opening_Update(OpeningScreen* opening);
// Stops the movie and requests the scene that follows it.
void Opening_Finish(OpeningScreen* opening);
