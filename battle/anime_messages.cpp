// The battle's spoken lines: the text of line n of a character's set (archive 08) in
// the message window, its voice (archive 12 names it, the voice archive of the data
// folder holds it) and the speaker's portrait.
#include "battle/anime_messages.h"

#include "COMMON_TASK/message_window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"
#include "battle/anime.h"
#include "battle/battle_scene.h"
#include "platform/LibFileSystem.h"

namespace {

constexpr uint16_t kNoVoice = 0xFFFF;
constexpr int16_t kDataFolderVoices = 1;

// The texts of line n; false when it cannot be read or its first text is empty.
bool ReadLine(int16_t chara_no, int16_t n, LibFileSystem::BattleMessage& texts) {
  if (n < 1) return false;
  const int16_t set = Chara_GetBattleLines(chara_no);
  if (LibFileSystem::ReadBattleMessage(set, static_cast<int16_t>(n - 1), texts) != 0) return false;
  return texts[0][0] != '\0';
}

}  // namespace

int16_t Anime_ShowBattleMessage(int16_t chara_no, int16_t n, int16_t speed) {
  if (n < 0) {
    MsgWin_ClearText();
    return 1;
  }
  LibFileSystem::BattleMessage texts;
  if (!ReadLine(chara_no, n, texts)) return 1;
  for (const auto& text : texts) {
    if (text[0] == '\0') break;
    MsgWin_AddLine(text, 0, -1);
  }
  MsgWin_ShowMessageNoLog();
  MsgWin_SetSpeed(speed);
  return 0;
}

int16_t Anime_IsBattleMessageEmpty(int16_t chara_no, int16_t n) {
  LibFileSystem::BattleMessage texts;
  return ReadLine(chara_no, n, texts) ? 0 : 1;
}

void Anime_PlayBattleVoice(int16_t chara_no, int16_t n) {
  if (n < 1) return;
  const uint16_t voice =
      LibFileSystem::ReadVoiceIndex(Chara_GetBattleLines(chara_no), static_cast<int16_t>(n - 1));
  if ((g_System.option_bits & OPTION_NO_BATTLE_VOICE) != 0 || voice == kNoVoice) return;
  Sound_PlayVoice(static_cast<int16_t>(voice), kDataFolderVoices);
}

// The battle's lines carry no pause marks, so a line that is not whole is still typing.
int16_t Anime_IsBattleMessageWhole() { return MsgWin_IsLineWhole() ? 1 : 0; }

void Anime_FinishBattleMessage() {
  // An emptied window is whole too, and must stay empty.
  if (!Anime_IsBattleMessageWhole()) MsgWin_FinishLines();
}

void Anime_ShowPortrait(int16_t unit) {
  const int16_t task = Anime_GetBattleTask();
  if (task < 0) return;
  if (auto* t = static_cast<BattleTask*>(Task_GetBufferByIndex(static_cast<uint16_t>(task))))
    Battle_ShowSpeakerPortrait(t, unit);
}
