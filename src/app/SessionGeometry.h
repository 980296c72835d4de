#pragma once
// Windows' states, sizes and places as the session file keeps them, and putting a
// window back where the file says.
#include <QSize>
#include <Qt>

class QMdiSubWindow;
class QWidget;

// A window's size and place from the file. Off-screen places are kept as they stand;
// a size of zero or less (no window could have had it) gives the design size.
struct WindowPlace {
    int Width = 0, Height = 0, Top = 0, Left = 0;
    bool Usable() const { return Width > 0 && Height > 0; }
};

// Window states as the file numbers them: 0 normal, 1 minimized, 2 maximized.
int StateNumber(Qt::WindowStates state);

// Any number other than 1 and 2 is a normal window.
void ApplyState(QWidget* window, int state);

// Whether a main window of that size and place can be seen: some of it on a screen, and
// not larger than twice all screens together (a window that large cannot even be drawn:
// painting one of 2000000000 pixels square crashes). With no screen to ask, it can.
bool OnSomeScreen(const WindowPlace& g);

// The normal window's size and place; a window with no usable size gets designSize.
void PlaceWindow(QMdiSubWindow* window, const WindowPlace& g, QSize designSize);
