#pragma once
// The IDE's own settings file (INI, in the user's configuration folder): what the IDE keeps
// for itself and never writes into a project file or last.xml, such as the recent projects.
#include <QString>
#include <QStringList>

// settings.ini in the configuration folder, unless another file was given.
QString IdeSettingsPath();
// Tests keep their settings in a folder of their own; an empty path goes back to the default.
void SetIdeSettingsPath(const QString& path);

// How many recent projects are kept.
constexpr int RecentProjectsKept = 10;
// The project files opened or saved last, newest first, as absolute paths.
QStringList RecentProjects();
// Puts path first (once), keeping at most RecentProjectsKept.
void RememberRecentProject(const QString& path);
void ForgetRecentProject(const QString& path);

// The most that the earlier versions of the project files kept in the state folder may
// take together, in bytes ("versions/capMB", 64 MB when not set).
qint64 EarlierVersionsCap();

// "Точная подсветка Lua" ("editor/exactLua"): whether the editors read scripts as Lua reads
// them; off when not set.
bool ExactLuaHighlighting();
void SetExactLuaHighlighting(bool on);

// The spelling check's two switches in "Настройки": the check itself and whether comments
// are checked too. Both are off until turned on: the editors look as they always did.
bool SpellCheckOn();
void SetSpellCheckOn(bool on);
bool SpellCheckComments();
void SetSpellCheckComments(bool on);
