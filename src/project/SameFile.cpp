/*
 * Finds which stored name already stands for a file: OfProject feeds the tree's names through Take
 * into two maps, and Holder looks a candidate up in them, first by normalised name, then by device
 * and inode.
 */
#include "project/SameFile.h"

#include "project/ProjectFileFormat.h"
#include "project/Registry.h"
#include "text/TextFile.h"

#include <QFile>
#include <QTreeWidgetItem>
#include <sys/stat.h>

std::optional<FileIdentity> IdentityOf(const QString& diskPath)
{
    struct stat info {};
    if (::stat(QFile::encodeName(diskPath).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

const std::string* ListedFiles::Holder(const std::string& name, const std::optional<FileIdentity>& id) const
{
    if (auto it = ByName.find(NormalEntryName(name)); it != ByName.end())
        return &it->second;
    if (id)
        if (auto it = ById.find(*id); it != ById.end())
            return &it->second;
    return nullptr;
}

void ListedFiles::Take(const std::string& name, const std::optional<FileIdentity>& id)
{
    // emplace keeps the first entry, so a later name of the same file never displaces its holder.
    ByName.emplace(NormalEntryName(name), name);
    if (id)
        ById.emplace(*id, name);
}

ListedFiles ListedFiles::OfProject(const project& p)
{
    ListedFiles listed;
    for (const QTreeWidgetItem* group : {p.MainNode, p.ModulesNode}) {
        if (!group)
            continue;
        for (int k = 0; k < group->childCount(); ++k) {
            const std::string name = NodeText(group->child(k));
            // A name leading out of the folder gets no identity and is matched by name alone.
            listed.Take(name, EntryStaysInFolder(name) ? IdentityOf(DiskPath(p.Dir + name)) : std::nullopt);
        }
    }
    return listed;
}
