/*
 * Delivers every event inside Guarded; one whose handler throws counts as not handled.
 */
#include "app/ErrorHandler.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
