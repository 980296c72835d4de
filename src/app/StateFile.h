#pragma once
// last.xml: the session (open projects with their expanded groups, workspace windows
// with their places and carets, the main window, the interpreter setting) written when
// the main window closes and restored at its first activation.
#include "app/StateFileFormat.h"

#include <QString>
#include <string>

class QTreeWidgetItem;
class Registry;
class TForm1;

// The session as SaveState writes it: projects in registry order, windows front to back.
StateRecord CollectState(TForm1& form);

// Writes the session to path, replacing the old file atomically. A failed write leaves
// the old file whole and is reported as a notice; it never stops the close.
void SaveState(TForm1& form, const QString& path);

// Restores the session from path and always leaves the main window placed and shown.
// A missing file is a first start: the design geometry, silently. A file that is broken
// or stops the restore half-way keeps what was restored, and the status bar says why
// (StateRestoreMessage). Files left out of reopened projects are reported afterwards.
void LoadState(TForm1& form, const QString& path);

// "Не удалось полностью восстановить сеанс: <reason>".
QString StateRestoreMessage(const QString& reason);
// "Не удалось сохранить сеанс: <reason>".
QString StateSaveMessage(const QString& reason);

// Of the current project's root node, "Главный", "Модули" and "Контент", compared in
// that order, the last whose text equals name exactly; null when none does.
QTreeWidgetItem* FindProjectNode(Registry& reg, const std::string& name);
