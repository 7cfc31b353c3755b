// The save/load window in a fresh core for each test: the graphics rig with the
// window's pictures (plain ones unless the test gives its own), the windows and digit
// fonts started, the yes/no dialog's task, a save file written from a list of slot
// headers, a fixed local time for new saves, and the pointer through the core.
#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "OBJECT/object.h"
#include "SYSTEM/system_savedata.h"
#include "screens/saveload/saveload_window.h"
#include "tests/COMMON_TASK/widget_rig.h"

// Pictures beyond the plain start set (the test may replace those too) are its
// AddPictures.
class SaveLoadFixture : public WidgetRigTest {
 public:
  // The local time a save writes into its header.
  static constexpr SaveDataLocalTime kNow{2024, 5, 6, 7, 8};

 protected:
  struct Saved {
    int16_t slot;
    SaveSlotHeader header;
  };
  static SaveSlotHeader Header(uint16_t code, int year, int month, int day, int hour, int minute,
                               uint8_t difficulty = 0, uint8_t scene = 1);

  void SetUp() override;
  void TearDown() override;

  // Everything of the last window gone, the graphics and windows started again, the
  // sound trace emptied: for the next case of a table.
  void Fresh();
  // A save file with these slots (their images as the headers say) and the list
  // position, read in as the start-up reads it.
  void WriteSave(std::initializer_list<Saved> slots, int16_t top = 0);
  // The window's task, its record built with the default pictures.
  SaveLoadWindow* Make();
  // Opens it and lets the slide in end.
  void Open(int16_t mode);
  // A fresh window over a fresh save file, open in that mode.
  void OpenOn(std::initializer_list<Saved> slots, int16_t top, int16_t mode);
  void Frame(int times = 1);

  static void Pointer(int32_t x, int32_t y);
  // The pointer onto the middle of a list row, or of an item's rectangle.
  void PointRow(int row);
  void PointItem(int16_t item);
  // The left button goes down (a decide in the list), or is released (a click).
  void LeftDown();
  void Click();
  void RightClick();
  // A key pressed for one frame (held and repeating), or released.
  void Press(int32_t scan);
  void Release(int32_t scan);

  // The text of a digit string and the row labels and strings as shown.
  static std::string Text(int16_t string);
  const ObjectRecord* ItemObject(int16_t item) const;
  bool ItemShown(int16_t item) const;
  std::string Date(int row) const { return Text(w_->row_date[row]); }
  std::string Number(int row) const { return Text(w_->row_number[row]); }
  // The colour of a date string: red marks the newest slot.
  bool DateRed(int row) const;

  SaveLoadWindow* w_ = nullptr;
};
