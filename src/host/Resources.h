#pragma once
// The pictures of data/resources.qrc live in a static library: whoever loads one from
// ":/images/..." calls this first (it is cheap and may be called any number of times).
void InitResources();
