#pragma once
// What the widget-side fuzz targets share besides the widget host (support/WidgetHost.h,
// whose questions are answered at once and never in a modal loop): the one offscreen
// application, and the input written where the target reads it.
#include <cstddef>
#include <cstdint>
#include <string>

// Creates the QApplication on the offscreen platform (once; argc/argv must outlive it).
void StartFuzzApplication(int* argc, char*** argv);

// Writes bytes to a disk path given as Windows-1251; aborts when it cannot.
void WriteBytes(const std::string& path, const uint8_t* data, size_t size);
