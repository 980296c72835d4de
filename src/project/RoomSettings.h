#pragma once
// What the room index keeps in the IDE's own settings file: the link patterns, and per
// project which problem checks run. Never in the project file or last.xml.
#include "editor/core/LinkPatterns.h"
#include "editor/core/RoomProblems.h"

#include <QString>

// The defaults when nothing was kept.
LinkPatterns ReadLinkPatterns();
void WriteLinkPatterns(const LinkPatterns& patterns);

// projectFile: the project file's absolute path; an empty one (a project never saved) keeps nothing.
RoomChecks ReadRoomChecks(const QString& projectFile);
void WriteRoomChecks(const QString& projectFile, const RoomChecks& checks);
