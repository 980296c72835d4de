#pragma once
// The widget host of the tests: questions answered by a script, and an unscripted one
// fails the test.
#include "support/ModelText.h"
#include "support/ScriptedDialogs.h"
#include "support/WidgetHost.h"

class TestHost : public WidgetHost {
public:
    TestHost();

    ScriptedDialogs& Questions;
};
