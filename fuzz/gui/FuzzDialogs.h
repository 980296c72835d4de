#pragma once
// What the widget-side fuzz targets share: the one offscreen application, questions
// answered at once (Cancel, OK, nothing chosen) and never a modal loop, and a fixed
// scratch folder per target.
#include "support/QuietDialogs.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

using PermissiveDialogs = QuietDialogs; // Cancel at every question

// Creates the QApplication on the offscreen platform (once; argc/argv must outlive it).
void StartFuzzApplication(int* argc, char*** argv);

// Runs posted events and deferred deletes until none are left.
void SettleEvents();

// UTF-8 source text as Windows-1251 bytes.
std::string W1251(const char* utf8);

// Writes bytes to a disk path given as Windows-1251; aborts when it cannot.
void WriteBytes(const std::string& path, const uint8_t* data, size_t size);
