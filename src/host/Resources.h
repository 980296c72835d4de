#pragma once
// The pictures of data/resources.qrc live in a static library: whoever loads one from
// ":/images/..." calls this first (it is cheap and may be called any number of times).
#include <QIcon>
#include <QString>

void InitResources();

// An icon of one of those PNG pictures (null when there is none), read as PNG: a picture
// read without its format named is first offered to every image format plugin, which
// loads them all (some milliseconds at the first picture of a process).
QIcon ResourceIcon(const QString& path);
