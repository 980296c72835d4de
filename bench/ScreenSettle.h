#pragma once
// A program timed from its spawn until what it shows on the screen has settled: the
// whole screen is grabbed again and again (through shared memory where the server allows), and the time is that of the first grab that
// shows the picture which then stays unchanged for the quiet time. The program is ended
// then, and the screen is let come back to what it showed before.
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

struct SettledRun {
    bool Ok = false;
    QString Error;      // why not
    double Seconds = 0; // from spawn to the settled picture first shown
    int Changes = 0;    // grabs that differed from the one before
    std::string Out;    // what the program printed on standard output
    QImage Picture;     // the settled screen
};

struct SettleOptions {
    double QuietSeconds = 1.5;  // unchanged this long: settled
    double TimeoutSeconds = 60; // not settled by then: failed
};

SettledRun RunUntilSettled(const QString& display, const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment, const SettleOptions& options = {});
