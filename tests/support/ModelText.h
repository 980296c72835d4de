#pragma once
// Texts as the model holds them (Windows-1251 bytes), written in the sources as UTF-8, for
// the tests, the benchmarks and the fuzz targets.
#include "text/TextFile.h"

#include <initializer_list>
#include <string>

// UTF-8 source text as the model's Windows-1251 bytes.
std::string W1251(const char* utf8);
LineList W1251Lines(std::initializer_list<const char*> utf8Lines);

// count lines "<prefix> line 1" to "<prefix> line <count>".
LineList Numbered(const std::string& prefix, int count);
