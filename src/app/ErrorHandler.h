#pragma once
// The program's application object: the last net for errors raised in event handlers
// that no command wrapper caught. Reporting itself is in host/ErrorReport.
#include "host/ErrorReport.h"

#include <QApplication>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
