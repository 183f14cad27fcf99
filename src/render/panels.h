// The side panel, minimap, overlays and pointer drawn over the world view, and the
// loading screen. For now only the loading screen exists.
#pragma once

// Black screen with "LOADING..." centred on x 400, its top at y 300, shown at once.
void ShowLoadingScreen();
