#pragma once
// The X server on which the rows that time what the user sees run their programs: the
// session's own when DISPLAY is set, otherwise an Xvfb started for the run, with openbox
// on it when openbox is installed, so that windows are framed and placed as on a desktop.
// Both are ended with the run.
#include <QString>

struct XServer {
    QString Display;          // e.g. ":64"; empty when there is none
    QString Missing;          // why there is none
    bool WindowManager = false; // a window manager runs on it
};

// Started at the first call.
const XServer& BenchXServer();
