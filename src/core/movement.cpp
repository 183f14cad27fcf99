// Movement, display interpolation and the collision push.
#include "core/movement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/fog.h"
#include "core/grid.h"
#include "core/state.h"

void UpdateMini(uint16_t u) {
  Units[u].MiniX = MiniCoord(Units[u].X);
  Units[u].MiniY = MiniCoord(Units[u].Y);
}

namespace {

// The frame's share of the slide; true when the displayed position has not yet reached
// the unit's. The pass goes on with that answer rather than comparing the positions
// again, which would read the two halves just stored back as one word and stall.
bool Slide(uint16_t u) {
  TUnit& n = Units[u];
  bool sliding = false;
  if (n.DrawX != n.X || n.DrawY != n.Y) {
    if (n.Steps == 0) {  // a new slide begins
      n.Steps = GameType == GameClient ? UpdateInterval : StepFrames;
      const int16_t x = std::clamp(n.X, int16_t(1), MapSize), y = std::clamp(n.Y, int16_t(1), MapSize);
      if (x != n.X || y != n.Y) {  // else it stands where it was last filed
        n.X = x, n.Y = y;
        FileUnit(u);
      }
      if (n.Kind == KindTick && n.Target > 0 && n.Timer > 0) {
        // a Tick that has just struck keeps facing its victim
        const TUnit& t = Units[n.Target];
        n.Heading = HeadingTo(n.DrawX, n.DrawY, t.DrawX, t.DrawY);
      } else {
        n.Heading = HeadingTo(n.DrawX, n.DrawY, n.X, n.Y);
      }
      UpdateMini(u);
      UpdateCell(u);
    }
    const int16_t x = int16_t(n.DrawX + SlideShare(n.X - n.DrawX, n.Steps));
    const int16_t y = int16_t(n.DrawY + SlideShare(n.Y - n.DrawY, n.Steps));
    sliding = x != n.X || y != n.Y;
    n.DrawX = x;
    n.DrawY = y;
    n.Steps -= 1;
  }
  RefreshColumn(u);
  return sliding;
}

// MoveStep once the unit's slide has ended.
void Jump(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Speed == 0 || GameType == GameClient) return;
  int16_t gx = n.DestX, gy = n.DestY;
  // A Tick chases what it attacks. The target is tested first: few units have one, so
  // the test that decides for nearly all of them is one the processor predicts.
  if (n.Target > 0 && n.Kind == KindTick && n.Forced == 0) {
    gx = Units[n.Target].DrawX;
    gy = Units[n.Target].DrawY;
  }
  // A goal off the map (a click on its edge, a stop left by a push) is taken at the
  // edge, or the unit would come to rest outside the map once its last slide ended.
  gx = std::clamp(gx, int16_t(1), MapSize);
  gy = std::clamp(gy, int16_t(1), MapSize);
  if (n.X == gx && n.Y == gy) return;
  const int16_t d = Distance(n.X, n.Y, gx, gy);
  if (d <= n.Speed) {
    n.X = gx;
    n.Y = gy;
  } else {
    const int16_t x = n.X, y = n.Y;
    n.X = int16_t(x + std::trunc(double(gx - x) / d * n.Speed));
    n.Y = int16_t(y + std::trunc(double(gy - y) / d * n.Speed));
  }
  FileUnit(u);
}

}  // namespace

void Interpolate(uint16_t u) { Slide(u); }

void MoveStep(uint16_t u) {
  const TUnit& n = Units[u];
  if (n.X == n.DrawX && n.Y == n.DrawY) Jump(u);  // else still sliding
}

void Move(uint16_t u) {
  if (!Slide(u)) Jump(u);
}

void Separate(uint16_t u, uint16_t nb, int16_t d) {
  if (GameType == GameClient || d >= 0) return;
  TUnit& n = Units[u];
  const TUnit& o = Units[nb];
  int16_t c = Distance(n.DrawX, n.DrawY, o.X, o.Y);
  if (c == 0) c = 1;
  int push = std::abs(d);
  if (push > n.Speed) push = n.Speed;
  const int px = int(std::trunc(double((n.DrawX - o.X) * push) / c));
  const int py = int(std::trunc(double((n.DrawY - o.Y) * push) / c));
  const int jx = 2 - int(Random(5));
  const int jy = 2 - int(Random(5));
  n.X = int16_t(n.X + px + jx);
  n.Y = int16_t(n.Y + py + jy);
  FileUnit(u);
  const bool atRest = o.X == o.DestX && o.Y == o.DestY;
  if (atRest || o.Kind == KindFactory || o.Kind == KindTurel) {
    // the destination is taken by the neighbour: stop where the push left us
    if (Distance(n.DestX, n.DestY, o.X, o.Y) - (n.Radius + o.Radius) <= 0) {
      n.DestX = n.X;
      n.DestY = n.Y;
    }
  }
}
