#pragma once
// Programs the benchmarks start: timed from spawn to exit, their output kept.
#include <QString>
#include <QStringList>

#include <string>

struct ChildRun {
    bool Ok = false;    // started, ended by itself with exit code 0
    double Seconds = 0; // from spawn to exit
    std::string Out;    // what it printed on standard output
};

ChildRun RunChild(const QString& program, const QStringList& arguments);

// The bare Qt reference program beside the benchmark program.
QString BareQtProgram();
// The bare program that also shows editor windows, one for each file it is given.
QString BareEditorsProgram();
// The probe program (zide_probe) beside the benchmark program.
QString ProbeProgram();
