#pragma once
// The IDE's own state folder (recovery journal, earlier versions): never beside a project.
// And one place where trouble with it is told, so that a full disk or a read-only folder
// is reported once, by whoever listens, and never stops the work that met it.
#include <QString>
#include <functional>
#include <string>

// The application's data folder, or the one tests gave.
QString StateFolder();
// Tests keep their state in a folder of their own; an empty path goes back to the default.
void SetStateFolder(const QString& path);

// Why writing into the state folder failed (Russian, UTF-8). Any thread may report; the
// handler is called on the reporting thread.
void ReportStateTrouble(const std::string& why);
void SetStateTroubleHandler(std::function<void(const std::string&)> handler);
