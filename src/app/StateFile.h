#pragma once
// last.xml: the session (open projects with their expanded groups, workspace windows
// with their places and carets, the main window, the interpreter setting) written when
// the main window closes and restored at its first activation.
#include "app/StateFileFormat.h"
#include "host/MainFrame.h"

#include <QString>
#include <string>

class QTreeWidgetItem;
class Registry;
class QMainWindow;
class QSplitter;
class QTreeWidget;

// What the session file reads and sets of the main window, besides what every command uses.
class SessionWindow : public MainFrame {
public:
    virtual QMainWindow& Window() = 0;
    virtual QSplitter& TreeSplitter() = 0;
    virtual QTreeWidget& ProjectTree() = 0;
    // The interpreter's command template, Windows-1251.
    virtual std::string& InterpreterSetting() = 0;
    // The files of reopened projects that a restore left out, reported after it.
    virtual StateRecord& UnopenedFiles() = 0;
    // The main window's place and size as designed, for a first start.
    virtual void PlaceAtDesignGeometry() = 0;
    // The restore has reopened the file's projects; their windows come back next.
    virtual void ProjectsReopened() {}
};

// The session as SaveState writes it: projects in registry order, windows front to back.
StateRecord CollectState(SessionWindow& form);

// Writes the session to path, replacing the old file atomically. A failed write leaves
// the old file whole and is reported as a notice; it never stops the close.
void SaveState(SessionWindow& form, const QString& path);

// Restores the session from path and always leaves the main window placed and shown.
// A missing file is a first start: the design geometry, silently. A file that is broken
// or stops the restore half-way keeps what was restored, and the status bar says why
// (StateRestoreMessage). Files left out of reopened projects are reported afterwards.
void LoadState(SessionWindow& form, const QString& path);

// "Не удалось полностью восстановить сеанс: <reason>".
QString StateRestoreMessage(const QString& reason);
// "Не удалось сохранить сеанс: <reason>".
QString StateSaveMessage(const QString& reason);

// Of the current project's root node, "Главный", "Модули" and "Контент", compared in
// that order, the last whose text equals name exactly; null when none does.
QTreeWidgetItem* FindProjectNode(Registry& reg, const std::string& name);
