/*
 * Keeps a typed reference to the script the base class owns.
 */
#include "support/TestHost.h"

TestHost::TestHost()
    : WidgetHost(std::make_unique<ScriptedDialogs>()), Questions(static_cast<ScriptedDialogs&>(Ask()))
{
}
