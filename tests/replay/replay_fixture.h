// A fixture for the tests of replays: a fresh game in a work folder of its own, where the
// replays are written, with nothing playing; the match left open is ended afterwards.
#pragma once

#include "core/inputs.h"
#include "fixture.h"
#include "front_fixture.h"
#include "replay/playback.h"

class ReplayFixture : public GameTest {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    GameTest::SetUp();
    ReplayPlaying = false;
    ReplayFogFromFile = true;
  }
  void TearDown() override {
    EndInputs();
    front::LeaveWorkFolder();
  }
};
