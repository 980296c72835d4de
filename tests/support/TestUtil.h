#pragma once
// Small helpers that the widget tests share: files, events, errors and tree texts.
// UTF-8 to Windows-1251 is W1251 / W1251Lines in support/ModelText.h.
#include "support/ErrorOf.h"
#include "support/ScriptedDialogs.h"
#include "support/Settle.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QRect;
class QWidget;
class QTreeWidget;
class QTreeWidgetItem;

// A file's bytes; a test failure when it cannot be read.
std::string FileBytes(const QString& path);

// Writes bytes as the whole file, making its folders first; a test failure when it cannot.
void PutFile(const QString& path, const std::string& bytes);

// Copies the files of a folder with its subfolders into another folder.
void CopyTree(const QString& from, const QString& to);

// Every file below folder (hidden ones too) with its bytes.
std::map<QString, std::string> FileSnapshot(const QString& folder);

// Every entry below folder: a file's bytes, "folder", a link's "-> target" (not followed), "special".
std::map<QString, std::string> EntrySnapshot(const QString& folder);

// A disk path as the model holds it (Windows-1251).
std::string ModelPath(const QString& path);

// The texts of a tree node's children (none for no node).
std::vector<std::string> ChildTexts(const QTreeWidgetItem* node);

// The texts of a tree's top-level nodes.
std::vector<std::string> TopTexts(const QTreeWidget* tree);

// A rectangle as "left,top widthxheight".
std::string RectText(const QRect& r);

// Types into a widget the way a keyboard does, one key press and release per character
// with the character as the event's text (QTest::keyClicks passes every character
// through Latin-1, and a Cyrillic letter arrives as nothing).
void TypeText(QWidget* target, const QString& text);

// An interpreter that writes its arguments, one per line, into "args" beside itself
// (whole, by a rename); the script's path, empty when it cannot be written.
QString WriteArgumentRecorder(const QString& folder);
// Waits (up to 30 s) for a file a started process writes.
bool WaitForFile(const QString& path);
