// Reads an architecture description file into the assembler's tables.
#pragma once

#include <string>

// Longest line of an architecture file; the rest of a longer line is skipped.
constexpr std::size_t maxArchitectureLine = 160;
// Most lines read for one macro, its "endmacro" line included.
constexpr int maxMacroLines = 100;

void readArchitecture(const std::string& directory, const std::string& fileName);
