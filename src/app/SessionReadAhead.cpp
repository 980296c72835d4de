/*
 * Starts reading the projects a session file names ahead of time and hands those reads over once.
 * StartSessionRead parses the file, begins a read for each project element whose file exists, and
 * parks them in one process-wide slot with the exact bytes it parsed. TakeSessionRead empties the
 * slot and compares path and bytes. The slot has no lock, so the two calls must not overlap.
 */
#include "app/SessionReadAhead.h"

#include "editor/core/RoomScanAhead.h"
#include "project/ProjectFile.h"
#include "project/RoomSettings.h"
#include "text/TextFile.h"
#include "xml/XXmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {
struct Begun {
    QString Path;
    QByteArray Bytes; // the session file as the reads were begun from it
    std::vector<std::shared_ptr<ProjectReadAhead>> Projects;
};

std::unique_ptr<Begun>& Pending()
{
    static std::unique_ptr<Begun> pending;
    return pending;
}

bool ReadAll(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}
} // namespace

void StartSessionRead(const QString& statePath)
{
    auto begun = std::make_unique<Begun>();
    begun->Path = statePath;
    if (!ReadAll(statePath, begun->Bytes))
        return;
    try {
        TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
        doc->LoadFromString(begun->Bytes.toStdString());
        TXmlDElement* root = doc->DocumentElement();
        if (!root)
            return;
        // The room index takes the rooms the reading threads scan: they scan as it will ask.
        SetScanAheadPatterns(ReadLinkPatterns());
        TXmlDNodeList& children = *root->ChildNodes();
        // One slot per child of the root, of whatever kind, so an index here matches the caller's
        // own walk over the same children; skipped ones stay null.
        begun->Projects.resize(size_t(children.Count()));
        for (int i = 0; i < children.Count(); ++i) {
            const TXmlDNode* e = children.Item(i);
            if (e->NodeType() != ntElement || e->NodeName() != "project")
                continue;
            const std::string fileName = e->GetAttribute("filename", "");
            if (!fileName.empty() && QFileInfo(DiskPath(fileName)).isFile())
                begun->Projects[size_t(i)] = StartProjectRead(fileName);
        }
    } catch (const std::exception&) {
        return; // the restore reads the file again and says what is wrong with it
    }
    // Reached only after the whole walk: an exception leaves the slot as it was.
    Pending() = std::move(begun);
}

std::vector<std::shared_ptr<ProjectReadAhead>> TakeSessionRead(const QString& statePath)
{
    // Moved out before the checks, so a mismatch discards the reads too.
    const std::unique_ptr<Begun> begun = std::move(Pending());
    QByteArray now;
    if (!begun || begun->Path != statePath || !ReadAll(statePath, now) || now != begun->Bytes)
        return {};
    return std::move(begun->Projects);
}
