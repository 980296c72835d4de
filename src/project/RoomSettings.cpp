/*
 * Stores the link patterns, shared by all projects, and the room checks of each project in the
 * IDE's ini file. Every read or write opens its own QSettings on that file, so nothing is cached
 * here. Names are Windows-1251 in memory and QString in the file, with ToNames and FromNames
 * converting between them. For the checks only the names of those turned off are stored, so a
 * project without an entry has them all on.
 */
#include "project/RoomSettings.h"

#include "project/IdeSettings.h"
#include "text/CodePage.h"

#include <QSettings>
#include <QUrl>

namespace {
const QString AttributesKey = QStringLiteral("rooms/linkAttributes");
const QString FunctionsKey = QStringLiteral("rooms/jumpFunctions");

// A path holds slashes, which the settings file reads as groups.
QString ChecksKey(const QString& projectFile)
{
    // "C:/a b" becomes "C%3A%2Fa%20b", a single key. Reading and writing must both build it here,
    // or the entry is not found again.
    return QStringLiteral("roomChecks/") + QString::fromLatin1(QUrl::toPercentEncoding(projectFile));
}

std::vector<std::string> ToNames(const QStringList& list)
{
    std::vector<std::string> names;
    for (const QString& name : list)
        names.push_back(QStringToWin1251(name));
    return names;
}

QStringList FromNames(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << Win1251ToQString(name);
    return list;
}
} // namespace

LinkPatterns ReadLinkPatterns()
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    LinkPatterns patterns;
    // An emptied list is kept as it is: the user may want no links of that form.
    if (settings.contains(AttributesKey))
        patterns.Attributes = ToNames(settings.value(AttributesKey).toStringList());
    // Looked up apart from the attributes, so one list can be the kept one while the other stays
    // at its default.
    if (settings.contains(FunctionsKey))
        patterns.JumpFunctions = ToNames(settings.value(FunctionsKey).toStringList());
    return patterns;
}

void WriteLinkPatterns(const LinkPatterns& patterns)
{
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    // Both lists are written even if only one changed; from then on the defaults no longer apply
    // to either.
    settings.setValue(AttributesKey, FromNames(patterns.Attributes));
    settings.setValue(FunctionsKey, FromNames(patterns.JumpFunctions));
}

RoomChecks ReadRoomChecks(const QString& projectFile)
{
    RoomChecks checks;
    if (projectFile.isEmpty())
        return checks;
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    // A missing key gives an empty list, which turns every check on. A list of just "duplicates"
    // switches off Duplicates and leaves the other three on.
    const QStringList off = settings.value(ChecksKey(projectFile)).toStringList();
    checks.MissingRooms = !off.contains(QStringLiteral("missing"));
    checks.Duplicates = !off.contains(QStringLiteral("duplicates"));
    checks.Unreachable = !off.contains(QStringLiteral("unreachable"));
    checks.DeadEnds = !off.contains(QStringLiteral("deadends"));
    return checks;
}

void WriteRoomChecks(const QString& projectFile, const RoomChecks& checks)
{
    if (projectFile.isEmpty())
        return;
    QStringList off;
    if (!checks.MissingRooms)
        off << QStringLiteral("missing");
    if (!checks.Duplicates)
        off << QStringLiteral("duplicates");
    if (!checks.Unreachable)
        off << QStringLiteral("unreachable");
    if (!checks.DeadEnds)
        off << QStringLiteral("deadends");
    QSettings settings(IdeSettingsPath(), QSettings::IniFormat);
    // With nothing turned off the entry is removed, which reads back the same and keeps the file
    // from filling with empty lists.
    if (off.isEmpty())
        settings.remove(ChecksKey(projectFile));
    else
        settings.setValue(ChecksKey(projectFile), off);
}
