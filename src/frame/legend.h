// The replay viewer's legend, drawn over the frame where the lobby would be: the
// replay's speed or state, the view, and the spectator's keys; the time bar along the
// bottom of the world view; and the banner at the end of the replay. It owns no state.
#pragma once

// The legend on ScreenSurface, after the frame's composition.
void DrawReplayLegend();
