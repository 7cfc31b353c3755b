// interim: the voice replay of the sound control and the ADV overlay word of the
// system object do not exist yet; the sound-control and ADV-screen work replace these.
#include "COMMON_TASK/message_window.h"

void Sound_PlayVoice(int16_t, int16_t) {}
int16_t System_IsAdvMenuOpen() { return 0; }
