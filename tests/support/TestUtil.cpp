/*
 * Gives the widget tests their file, tree and keyboard helpers. Files are read and written as raw
 * bytes, so copies and snapshots can be compared exactly. WriteArgumentRecorder and WaitForFile
 * work as a pair: the script puts its output in place by a rename, and the wait looks only for the
 * final name.
 */
#include "support/TestUtil.h"

#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtTest/QTest>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTreeWidget>
#include <gtest/gtest.h>


std::string FileBytes(const QString& path)
{
    QFile file(path);
    // EXPECT lets the function go on, so after a failure the caller gets an empty string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray data = file.readAll();
    return std::string(data.constData(), size_t(data.size()));
}

void PutFile(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT returns from this function only; the calling test runs on unless it checks for the
    // failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes.data(), qint64(bytes.size()));
}

void CopyTree(const QString& from, const QString& to)
{
    // Without QDir::Hidden, hidden files are left out, and an empty folder is not made in the
    // copy.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        PutFile(to + "/" + QDir(from).relativeFilePath(source), FileBytes(source));
    }
}

std::map<QString, std::string> FileSnapshot(const QString& folder)
{
    std::map<QString, std::string> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are paths that begin with folder as given, so snapshots of two different folders
        // have different keys.
        files[path] = ReadFileBytes(path);
    }
    return files;
}

std::map<QString, std::string> EntrySnapshot(const QString& folder)
{
    std::map<QString, std::string> files;
    // QDir::System brings in broken links and special files such as pipes.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Links are tested first because isDir and isFile look at the target: a link to a folder
        // would otherwise be noted as "folder".
        if (info.isSymLink())
            files[path] = "-> " + info.symLinkTarget().toStdString();
        else if (info.isDir())
            files[path] = "folder";
        else if (info.isFile())
            files[path] = ReadFileBytes(path);
        else
            files[path] = "special";
    }
    return files;
}

std::string ModelPath(const QString& path)
{
    return QStringToWin1251(path);
}

std::vector<std::string> ChildTexts(const QTreeWidgetItem* node)
{
    std::vector<std::string> texts;
    // The test of node ends the loop at once for null; TopTexts has no such test and needs a tree.
    for (int i = 0; node && i < node->childCount(); ++i)
        texts.push_back(NodeText(node->child(i)));
    return texts;
}

std::vector<std::string> TopTexts(const QTreeWidget* tree)
{
    std::vector<std::string> texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.push_back(NodeText(tree->topLevelItem(i)));
    return texts;
}

std::string RectText(const QRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

void TypeText(QWidget* target, const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        // Qt's key codes for ASCII letters are those of the capitals, so "a" is sent as Qt::Key_A.
        // Other characters have key 0 and arrive by their text alone.
        const Qt::Key key = c < 0x80 ? Qt::Key(QChar(char16_t(c)).toUpper().unicode()) : Qt::Key(0);
        QTest::sendKeyEvent(QTest::Click, target, key, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

QString WriteArgumentRecorder(const QString& folder)
{
    QDir().mkpath(folder);
    const QString script = QDir(folder).filePath("run.sh");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/args\"\n"
            "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    // Closing writes out the buffer, and Linux refuses to run a file still open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

bool WaitForFile(const QString& path)
{
    QDeadlineTimer patience(30000);
    // The sleep runs no Qt events, so the file must come from a process that doesn't wait on this
    // thread.
    while (!QFile::exists(path) && !patience.hasExpired())
        QThread::msleep(10);
    return QFile::exists(path);
}
