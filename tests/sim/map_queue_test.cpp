// The map's phase queue on a bare scene record: appends and their type-2 rule,
// inserts that run before what was queued earlier, the last pop that empties the
// saved copy, the copy kept from the read index on, and a full queue.
#include <cstring>
#include <memory>
#include <vector>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_map_events.h"
#include "sim/map_scene.h"
#include "tests/SYSTEM/core_fixture.h"

namespace {

class MapQueueTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    s_ = std::make_unique<MapScene>();
    std::memset(static_cast<void*>(s_.get()), 0, sizeof(MapScene));
    Map_ClearEventQueue(s_.get());
  }
  // Pops until the queue is empty and lists the phases it switched to.
  std::vector<int16_t> Drain() {
    std::vector<int16_t> order;
    while (s_->phase.event_count > 0) {
      Map_PopEvent(s_.get());
      order.push_back(s_->phase.current);
    }
    return order;
  }
  std::vector<int16_t> Types() const {
    std::vector<int16_t> t;
    for (int i = s_->phase.event_read; i < s_->phase.event_count; ++i) t.push_back(s_->phase.events[i].type);
    return t;
  }
  std::unique_ptr<MapScene> s_;
};

TEST_F(MapQueueTest, ATypeTwoAppendIsDroppedOnlyDirectlyAfterAnotherTypeTwo) {
  struct Case {
    const char* name;
    std::vector<int16_t> pushes;
    std::vector<int16_t> kept;
  };
  const Case cases[] = {
      {"2 after 2", {2, 2}, {2}},
      {"2 after another type", {3, 2}, {3, 2}},
      {"2 after 2 then another", {2, 3, 2}, {2, 3, 2}},
      {"other types twice", {3, 3}, {3, 3}},
      {"2 on an empty queue", {2}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map_ClearEventQueue(s_.get());
    for (int16_t t : c.pushes) Map_PushEvent(s_.get(), t, -1, -1, -1, -1);
    EXPECT_EQ(Types(), c.kept);
  }
}

TEST_F(MapQueueTest, AnEmptyQueueTakesATypeTwoWhateverLiesBeforeItsFirstEntry) {
  // A stale entry 0 of type 2 is not the last entry of an empty queue.
  s_->phase.events[0].type = 2;
  Map_PushEvent(s_.get(), 2, -1, -1, -1, -1);
  EXPECT_EQ(s_->phase.event_count, 1);
  EXPECT_EQ(s_->phase.events[0].type, 2);
}

TEST_F(MapQueueTest, InsertsRunInTheirOrderBeforeOlderEntriesAndTheNextPhasesBeforeThem) {
  Map_PushEvent(s_.get(), 19, 5, -1, -1, -1);
  Map_PushEvent(s_.get(), 2, -1, -1, -1, -1);
  // One phase inserts two entries.
  Map_InsertEvent(s_.get(), 11, 1, -1, -1, -1, -1);
  Map_InsertEvent(s_.get(), 13, 6, -1, -1, -1, -1);
  EXPECT_EQ(Types(), (std::vector<int16_t>{11, 13, 19, 2}));
  Map_PopEvent(s_.get());
  EXPECT_EQ(s_->phase.current, 11);
  EXPECT_EQ(s_->phase.args[0], 1);
  EXPECT_EQ(s_->phase.restart, 1);
  EXPECT_EQ(s_->phase.frame, -1);
  // The phase that runs now inserts one: it runs before the rest of the earlier ones.
  Map_InsertEvent(s_.get(), 8, 7, -1, -1, -1, -1);
  EXPECT_EQ(Drain(), (std::vector<int16_t>{8, 13, 19, 2}));
}

TEST_F(MapQueueTest, TheLastPopEmptiesTheSavedCopyAndTheLocalQueue) {
  Map_PushEvent(s_.get(), 3, 6, -1, -1, -1);
  Map_PushEvent(s_.get(), 2, -1, -1, -1, -1);
  Map_SaveEventQueue(s_.get());
  ASSERT_EQ(g_System.saved.event_queue_count, 2);
  Map_PopEvent(s_.get());
  EXPECT_EQ(g_System.saved.event_queue_count, 2) << "not the last entry yet";
  Map_PopEvent(s_.get());
  EXPECT_EQ(s_->phase.current, 2);
  EXPECT_EQ(g_System.saved.event_queue_count, 0);
  EXPECT_EQ(g_System.saved.map_events[0].type, 0);
  EXPECT_EQ(s_->phase.event_count, 0);
  EXPECT_EQ(s_->phase.event_read, 0);
  for (const MapPhaseEvent& e : s_->phase.events) {
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.arg[0], -1);
  }
  // Popping the empty queue keeps the phase.
  Map_PopEvent(s_.get());
  EXPECT_EQ(s_->phase.current, 2);
  EXPECT_EQ(Map_PeekEventType(s_.get()), -1);
}

TEST_F(MapQueueTest, ASaveKeepsTheEntriesFromTheReadIndexOnAndALoadGivesThemBack) {
  for (int16_t i = 0; i < 10; ++i) Map_PushEvent(s_.get(), static_cast<int16_t>(3 + i), i, -1, -1, -1);
  for (int i = 0; i < 4; ++i) Map_PopEvent(s_.get());
  ASSERT_EQ(s_->phase.event_read, 4);
  Map_SaveEventQueue(s_.get());
  auto owner = std::make_unique<MapScene>();
  MapScene& back = *owner;
  System_LoadMapEventQueue(back.phase.events, &back.phase.event_count, &back.phase.event_read,
                           &back.phase.event_inserted);
  EXPECT_EQ(back.phase.event_count, 6);
  EXPECT_EQ(back.phase.event_read, 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back.phase.events[i].type, 7 + i);
    EXPECT_EQ(back.phase.events[i].arg[0], 4 + i);
  }
}

TEST_F(MapQueueTest, AFullQueueDropsNewEntriesAndKeepsItsOwn) {
  for (int i = 0; i < MAP_EVENT_MAX; ++i)
    Map_PushEvent(s_.get(), static_cast<int16_t>(3 + i % 2), -1, -1, -1, -1);
  ASSERT_EQ(s_->phase.event_count, MAP_EVENT_MAX);
  const MapPhaseEvent last = s_->phase.events[MAP_EVENT_MAX - 1];
  const int16_t inserted = s_->phase.event_inserted;
  Map_PushEvent(s_.get(), 9, -1, -1, -1, -1);
  Map_InsertEvent(s_.get(), 9, -1, -1, -1, -1, -1);
  EXPECT_EQ(s_->phase.event_count, MAP_EVENT_MAX);
  EXPECT_EQ(s_->phase.event_inserted, inserted);
  EXPECT_EQ(s_->phase.events[0].type, 3) << "the insert did not shift the queue";
  EXPECT_EQ(s_->phase.events[MAP_EVENT_MAX - 1].type, last.type);
  EXPECT_EQ(Map_FindQueuedEvent(s_.get(), 9), -1);
}

TEST_F(MapQueueTest, PeekFindAndAPopOntoAnEmptyEntry) {
  Map_PushEvent(s_.get(), 3, 6, -1, -1, -1);
  Map_PushEvent(s_.get(), 13, 6, 1, -1, -1);
  EXPECT_EQ(Map_PeekEventType(s_.get()), 3);
  EXPECT_EQ(Map_FindQueuedEvent(s_.get(), 13), 1);
  Map_PopEvent(s_.get());
  EXPECT_EQ(Map_FindQueuedEvent(s_.get(), 3), -1) << "entries already run are not searched";
  // An entry cleared in place stops the queue: the phase goes on.
  s_->phase.events[s_->phase.event_read].type = 0;
  s_->phase.current = 3;
  Map_PopEvent(s_.get());
  EXPECT_EQ(s_->phase.current, 3);
  EXPECT_EQ(s_->phase.event_count, 2);
  // The dialog helper inserts its phase.
  Map_QueueDialog(s_.get(), 6, 1, -1);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].type, 13);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].arg[0], 6);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].arg[1], 1);
  EXPECT_EQ(s_->phase.events[s_->phase.event_read].arg[2], -1);
}

}  // namespace
