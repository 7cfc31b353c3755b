// interim: the ADV overlay word of the system object does not exist yet; the ADV
// screen work replaces this.
#include "COMMON_TASK/message_window.h"

int16_t System_IsAdvMenuOpen() { return 0; }
