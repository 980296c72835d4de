#pragma once
// The application set-up the benchmark program and the probe program share.

// To be called before the QApplication is made: the widgets run on the offscreen
// platform whatever the session has, with test-mode paths, and the platform's note at
// every window raise (that it cannot raise windows) is not printed.
void PrepareOffscreenApplication();
// The same on the platform the environment names (a real X server): for a probe whose
// windows are looked at on the screen.
void PrepareShownApplication();
