// interim: the picture stack, the layer view, the effects, the camera and the screen
// interface of the story scene are built in their own pieces of work; each deletes
// its block here. Until then the scene runs its script on a blank stage: pictures
// are not shown, the message frame has no border pieces and buttons, and the
// right-click menu closes as soon as it opens.
#include "SYSTEM/system.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "adv/adv_services.h"

