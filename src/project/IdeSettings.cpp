/*
 * Reads and writes the IDE's settings in one INI file. Each call opens its own QSettings on the
 * path in force at that moment, so a path given through SetIdeSettingsPath applies from the next
 * call on and no value is cached here. The recent list is changed by reading it whole, editing it
 * and storing it again.
 */
#include "project/IdeSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString& GivenPath()
{
    static QString path;
    return path;
}

const QString RecentKey = QStringLiteral("projects/recent");

void StoreRecent(const QStringList& list)
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    settings.setValue(RecentKey, list);
}
} // namespace

QString IdeSettingsPath()
{
    if (!GivenPath().isEmpty())
        return GivenPath();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("settings.ini"));
}

void SetIdeSettingsPath(const QString& path)
{
    GivenPath() = path;
}

QStringList RecentProjects()
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    QStringList list = settings.value(RecentKey).toStringList();
    // Empty entries go before the cut, so they take none of the kept places.
    list.removeAll(QString());
    if (list.size() > RecentProjectsKept)
        list.erase(list.begin() + RecentProjectsKept, list.end());
    return list;
}

void RememberRecentProject(const QString& path)
{
    if (path.isEmpty())
        return;
    // The list compares paths as text: links are not resolved, so a link and its target are two
    // entries.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = RecentProjects();
    // Removing before prepending moves a known path to the front instead of listing it twice. With
    // ten others kept, a new path makes eleven and the oldest drops out.
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > RecentProjectsKept)
        list.removeLast();
    StoreRecent(list);
}

void ForgetRecentProject(const QString& path)
{
    QStringList list = RecentProjects();
    // The file is written only when an entry was really removed.
    if (list.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        StoreRecent(list);
}

qint64 EarlierVersionsCap()
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    bool ok = false;
    const qint64 mb = settings.value(QStringLiteral("versions/capMB"), 64).toLongLong(&ok);
    // Text that is no number, or a negative one, falls back to 64 MB; 0 is accepted and gives a
    // cap of 0 bytes, and 3 gives 3145728.
    return ok && mb >= 0 ? mb * 1024 * 1024 : qint64(64) * 1024 * 1024;
}

namespace {
const QString ExactLuaKey = QStringLiteral("editor/exactLua");
} // namespace

bool ExactLuaHighlighting()
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    return settings.value(ExactLuaKey, false).toBool();
}

void SetExactLuaHighlighting(bool on)
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    settings.setValue(ExactLuaKey, on);
}

namespace {
const QString SpellOnKey = QStringLiteral("spelling/on");
const QString SpellCommentsKey = QStringLiteral("spelling/comments");

bool Switch(const QString& key, bool byDefault)
{
    return QSettings(IdeSettingsPath(), QSettings::IniFormat).value(key, byDefault).toBool();
}

void SetSwitch(const QString& key, bool on)
{
    QSettings(IdeSettingsPath(), QSettings::IniFormat).setValue(key, on);
}
} // namespace

bool SpellCheckOn()
{
    return Switch(SpellOnKey, false);
}

void SetSpellCheckOn(bool on)
{
    SetSwitch(SpellOnKey, on);
}

bool SpellCheckComments()
{
    return Switch(SpellCommentsKey, false);
}

void SetSpellCheckComments(bool on)
{
    SetSwitch(SpellCommentsKey, on);
}
