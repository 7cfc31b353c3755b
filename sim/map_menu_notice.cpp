#include "sim/map_menu_notice.h"

#include "sim/map_menu.h"

// interim: the notice window (the map phase handlers and notices work): nothing is
// built.
void MapMenu_BuildNoticeWindow(MapMenu*) {}
