#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Everything the check sets before a sequence and compares after it.
struct MachineState {
    static constexpr int scratchBytes = 64;
    uint32_t gpr[32] = {};
    uint32_t hi = 0;
    uint32_t lo = 0;
    uint32_t fcsr = 0;
    uint32_t fpr[32] = {};
    uint8_t scratch[scratchBytes] = {};
};

// A situation in which the simulated machine deliberately differs from a MIPS
// processor. It is checked on the live operands just before the instruction
// runs; when it arises, the instruction is replaced by a neighbour that has the
// same operands and no such difference (see the exclusions in DiffCheck.cpp).
enum class Guard {
    None,
    AddOverflow,      // ADD: the overflow trap
    SubtractOverflow, // SUB: the overflow trap
    AddImmOverflow,   // ADDI: the overflow trap
    DivideByZero,     // DIV, DIVU: results of a zero divisor
    ConvertSingle,    // CVT.W.S of a NaN or out-of-range value
    ConvertDouble,    // CVT.W.D of a NaN or out-of-range value
};

struct Instruction {
    std::string mnemonic;
    std::string operands;
    uint32_t word = 0;
    Guard guard = Guard::None;

    std::string text() const { return mnemonic + " " + operands; }
};

struct Sequence {
    uint64_t seed = 0;
    uint32_t index = 0;
    // Holds the address of the scratch area and is never written by the
    // sequence: loads and stores address the scratch area through it, and
    // the final state is stored through it.
    uint32_t baseRegister = 0;
    MachineState initial;
    std::vector<Instruction> body;
};

// Instructions replaced because a guard fired, by guard.
struct Substitutions {
    int count[7] = {};
    int total() const {
        int sum = 0;
        for (int n : count)
            sum += n;
        return sum;
    }
};
