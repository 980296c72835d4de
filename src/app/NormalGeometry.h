#pragma once
// What a window's place is when it is neither minimized nor maximized: the geometry the
// state file keeps and gives back. A workspace window forgets it when minimized or
// maximized, and a top-level one maximized before the window system has placed it does
// too, so it is kept for them as they move and resize.
#include <QRect>

class QMdiSubWindow;
class QWidget;

// From now on, the window's geometry is noted whenever it changes in the normal state.
// For workspace windows: a top-level window's state goes through the window manager, whose
// answers come after the geometry they belong to, so its normal geometry is only noted
// where the program sets it.
void KeepNormalGeometry(QWidget* window);

// Notes the window's geometry now, when it is in the normal state: a hidden window gets its
// move and resize events only when shown, by then perhaps minimized.
void NoteNormalGeometry(QWidget* window);

// The normal geometry: a top-level window's client area, a workspace window's rectangle
// in the workspace; for a minimized or maximized one, what it had before.
QRect NormalGeometry(const QWidget* window);
