#pragma once

#include "Sequence.h"

#include <random>

// Seeded, reproducible random straight-line sequences of MIPS I integer and
// floating-point instructions, each with its own random initial state. The
// same seed and index always give the same sequence.
class SequenceGenerator {
public:
    SequenceGenerator(uint64_t seed, bool withFloatingPoint);

    // The sequence with this index; the base register's initial value is left
    // for the caller, who knows where the scratch area lies.
    Sequence generate(uint32_t index);

    static uint64_t seedFor(uint64_t seed, uint32_t index);

private:
    uint32_t below(uint32_t bound);
    bool chance(int percent) { return below(100) < static_cast<uint32_t>(percent); }
    uint32_t randomWord();
    uint32_t interestingWord();
    uint32_t interestingSingle();
    uint64_t interestingDouble();
    uint32_t destination(); // any register but the base, $0 now and then
    uint32_t source() { return below(32); }

    void integerInstruction(std::vector<Instruction>& body);
    void memoryInstruction(std::vector<Instruction>& body);
    void floatingInstruction(std::vector<Instruction>& body, uint32_t roundingMode);

    uint64_t seed;
    bool withFloatingPoint;
    std::mt19937_64 random;
    uint32_t base = 0;
};
