// The game's minimap marks, drawn by the visibility pass through the services seam.
#include "core/services.h"

#include "front_fixture.h"

// Writes unit records straight into Units, has MinimapMark draw them and reads the pixels back
// from MinimapSurface. SetUp clears the surface after the game has started, so each test begins
// with no marks on it.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    front::Start();
    ASSERT_TRUE(Running);
    SDL_FillRect(MinimapSurface, nullptr, 0);
  }
  void TearDown() override {
    ShutDown();
    front::LeaveWorkFolder();
  }

  // Resets the whole record first, so nothing left in the slot reaches the drawing. The slot must
  // be a valid index, because Units is written before MinimapMark sees it.
  static void Mark(uint16_t slot, uint8_t kind, uint8_t owner, int16_t miniX, int16_t miniY) {
    Units[slot] = TUnit{};
    Units[slot].Hp = 1;
    Units[slot].Kind = kind;
    Units[slot].Owner = owner;
    Units[slot].MiniX = miniX;
    Units[slot].MiniY = miniY;
    MinimapMark(slot);
  }

  static uint32_t At(int x, int y) { return front::ColorAt(MinimapSurface, x, y); }
};

// Both end pixels count: size 2 at 50 spans 50..52, leaving only 51 open inside the outline.
TEST_F(ServicesTest, FactoriesAreFilledOtherKindsOutlined) {
  Mark(1, KindFactory, 1, 10, 20);   // 3 pixels: 10..13
  Mark(2, KindGenerator, 0, 30, 20);  // 3 pixels, outline only
  Mark(3, KindTurel, 5, 50, 20);      // 2 pixels
  Mark(4, KindTick, 6, 70, 20);       // 1 pixel: a 2 x 2 outline
  EXPECT_EQ(At(10, 20), Players[1].Color);
  EXPECT_EQ(At(11, 21), Players[1].Color);
  EXPECT_EQ(At(13, 23), Players[1].Color);
  EXPECT_EQ(At(14, 23), ColorBlack);
  EXPECT_EQ(At(30, 20), Players[0].Color);
  EXPECT_EQ(At(33, 23), Players[0].Color);
  EXPECT_EQ(At(31, 21), ColorBlack);
  EXPECT_EQ(At(52, 22), Players[5].Color);
  EXPECT_EQ(At(51, 21), ColorBlack);
  EXPECT_EQ(At(71, 21), Players[6].Color);
  EXPECT_EQ(At(72, 22), ColorBlack);
}

// Slots 0 and 802 go directly to MinimapMark, as Mark would write to Units first. The third record
// has a valid kind, so only its owner, 13, can rule it out.
TEST_F(ServicesTest, BrokenRecordsLeaveNoMark) {
  Mark(1, 0, 1, 10, 10);
  Mark(2, 6, 1, 20, 10);
  Mark(3, KindFactory, 13, 30, 10);
  MinimapMark(0);
  MinimapMark(802);
  for (int y = 0; y < 159; ++y)
    for (int x = 0; x < 159; ++x) ASSERT_EQ(At(x, y), ColorBlack) << x << "," << y;
}
