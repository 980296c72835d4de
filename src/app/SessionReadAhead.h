#pragma once
// The projects of the session file, read from the start of the program: their files are read
// on worker threads while the splash shows and the main window is built, and the restore at
// the first activation takes them in instead of starting the reads itself.
#include <QString>
#include <memory>
#include <vector>

class ProjectReadAhead;

// Begins reading the projects the session file at statePath names. A missing or broken file
// begins nothing: the restore finds and reports that itself.
void StartSessionRead(const QString& statePath);

// The reads begun for the session file at statePath, by the index of its top elements (null
// where none was begun), when the file is still byte for byte as it was then; empty
// otherwise, and for a second call.
std::vector<std::shared_ptr<ProjectReadAhead>> TakeSessionRead(const QString& statePath);
