/*
 * Keeps one process-wide error handler and sends each reported message to it, or to the Qt log
 * when none is installed. The exception overload turns the error into text and passes it to the
 * message overload.
 */
#include "host/ErrorReport.h"

#include "text/SystemError.h"

#include <QtDebug>

namespace {
ErrorHandler& Handler()
{
    static ErrorHandler handler;
    return handler;
}
bool reporting = false; // a failing handler must not report itself forever
} // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler)
{
    // The move leaves the slot in an unspecified state, so the next line must assign it.
    ErrorHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void ReportError(const QString& message)
{
    if (!Handler() || reporting) {
        qWarning().noquote() << message;
        return;
    }
    reporting = true;
    try {
        Handler()(message);
    } catch (...) {
        // The message still reaches the log when the handler throws.
        qWarning().noquote() << message;
    }
    reporting = false;
}

void ReportError(const std::exception& error)
{
    const std::string message = ErrorMessage(error);
    if (message != error.what()) // the library's own words, for whoever reads the log
        qWarning().noquote() << "Zudere IDE:" << QString::fromUtf8(error.what());
    ReportError(QString::fromUtf8(message.c_str()));
}
