/*
 * Holds two process-wide settings, a folder path and a trouble handler, behind one mutex. The
 * functions copy a value out under the lock, so a setter on another thread cannot change it
 * mid-read.
 */
#include "recovery/StateFolder.h"

#include <QStandardPaths>
#include <mutex>

namespace {
std::mutex& Guard()
{
    static std::mutex guard;
    return guard;
}
QString& Given()
{
    static QString path;
    return path;
}
std::function<void(const std::string&)>& Handler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}
} // namespace

QString StateFolder()
{
    std::lock_guard<std::mutex> lock(Guard());
    if (!Given().isEmpty())
        return Given();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void SetStateFolder(const QString& path)
{
    std::lock_guard<std::mutex> lock(Guard());
    Given() = path;
}

void ReportStateTrouble(const std::string& why)
{
    // Called only after the lock is released: the mutex is not recursive, so a handler that asked
    // for StateFolder() would otherwise block.
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(Guard());
        handler = Handler();
    }
    if (handler)
        handler(why);
}

void SetStateTroubleHandler(std::function<void(const std::string&)> handler)
{
    std::lock_guard<std::mutex> lock(Guard());
    Handler() = std::move(handler);
}
