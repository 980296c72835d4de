/*
 * Starts Qt for widget code with no display, and turns fuzz input into a file on disk.
 */
#include "FuzzApplication.h"

#include "text/TextFile.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

void StartFuzzApplication(int* argc, char*** argv)
{
    // Qt picks its platform while the QApplication is constructed, so this has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    static QApplication* app = new QApplication(*argc, *argv); // lives to the end of the run
    (void)app;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    QFile out(DiskPath(path));
    // Truncate drops the tail a longer earlier input would leave; a short count fails like a
    // failed open.
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         out.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
    out.close();
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}
