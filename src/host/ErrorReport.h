#pragma once
// Errors are exceptions; a command ends where its error is raised and the error's
// message is shown. The main window installs the handler that shows it.
#include <QString>
#include <exception>
#include <functional>

using ErrorHandler = std::function<void(const QString& message)>;

// Installs the handler (an empty one removes it); returns the previous one.
ErrorHandler SetErrorHandler(ErrorHandler handler);
// Shows the message through the installed handler, or writes it to the log when none is.
void ReportError(const QString& message);
void ReportError(const std::exception& error); // exception texts are UTF-8

// Runs a command body; an error ends it and is reported. True when it ran to its end.
template <class F>
bool Guarded(F&& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ReportError(e);
    } catch (...) {
        ReportError(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}
