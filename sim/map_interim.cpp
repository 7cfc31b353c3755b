// interim: the pieces of the map scene that later pieces of work build. Each block
// names what replaces it and is deleted by it; the linker then finds anything left
// over.
#include "OBJECT/object.h"
#include "SYSTEM/system_battle_request.h"
#include "SYSTEM/system_map_words.h"
#include "SYSTEM/system_squad.h"
#include "SYSTEM/system_world.h"
#include "SYSTEM/task_manager.h"
#include "sim/map_input.h"
#include "sim/map_menu.h"
#include "sim/map_moves.h"
#include "sim/map_scene.h"
#include "sim/map_view.h"
