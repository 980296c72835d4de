/*
 * Readies the process for its QApplication: Qt's test-mode paths are switched on, and a message
 * filter is put in front of the handler installed before it, which still gets the messages that
 * pass the filter.
 */
#include "BenchApp.h"

#include <QByteArray>
#include <QLatin1String>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

namespace {
QtMessageHandler StandardHandler = nullptr;

void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (StandardHandler)
        StandardHandler(type, context, message);
}
} // namespace

void PrepareShownApplication()
{
    QStandardPaths::setTestModeEnabled(true);
    StandardHandler = qInstallMessageHandler(QuietPlatformNotes);
}

void PrepareOffscreenApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareShownApplication();
}
