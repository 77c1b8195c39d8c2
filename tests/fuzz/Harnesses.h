// The fuzz harnesses: each takes one arbitrary input and feeds it to one of
// the system's entry points. The libFuzzer targets call them, and the
// regression test replays the inputs that once failed through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// One arbitrary expression for the evaluator, in either pass.
void evaluateExpression(const uint8_t* data, std::size_t size);
// One arbitrary architecture file, then a fixed source assembled with it.
void readArchitectureFile(const uint8_t* data, std::size_t size);
// One arbitrary source assembled with the shipped architecture file.
void assembleSource(const uint8_t* data, std::size_t size);
// One arbitrary object file loaded into a fresh machine, which then runs a
// few instructions of it.
void loadObjectFile(const uint8_t* data, std::size_t size);
// Arbitrary registers, memory contents and instruction words, executed for
// a bounded number of instructions.
void executeMachine(const uint8_t* data, std::size_t size);

// Dispatch by target name ("evaluate", "architecture", "assembler",
// "loader", "machine"); false for an unknown name.
bool runHarness(const std::string& target, const uint8_t* data, std::size_t size);

// A private scratch folder for the harnesses' files, removed at exit; ends
// in '/'.
const std::string& scratchFolder();

} // namespace fuzz
