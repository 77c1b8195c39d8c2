#pragma once

#include "Sequence.h"

#include <QString>

#include <string>
#include <vector>

// Runs sequences on the reference: one mipsel Linux program per batch,
// assembled and linked with GNU binutils and run under qemu-mipsel.
//
// Per sequence the program loads the initial state from a table in .data, runs
// the body, and stores every register, HI, LO, FCSR and every FPR through the
// base register; at the end it writes all of .data to standard output.
class QemuReference {
public:
    // Where the simulated machine places a body; the reference's text address
    // does not matter to straight-line code.
    static constexpr uint32_t textAddress = 0x00400000;
    static constexpr uint32_t dataAddress = 0x10000000;
    // One block of .data per sequence: initial state, scratch area, final state.
    static constexpr uint32_t stateWords = 32 + 3 + 32;
    static constexpr uint32_t scratchOffset = stateWords * 4;
    static constexpr uint32_t resultOffset = scratchOffset + MachineState::scratchBytes;
    static constexpr uint32_t blockBytes = resultOffset + stateWords * 4;

    static uint32_t scratchAddress(size_t slot) {
        return dataAddress + static_cast<uint32_t>(slot) * blockBytes + scratchOffset;
    }

    // Finds the tools; on failure tells which one is missing.
    bool findTools(std::string& problem);

    struct Result {
        bool ok = false;
        std::string problem;
        std::vector<MachineState> finals;
        // The words the assembler made of each body, to run the same ones here.
        std::vector<std::vector<uint32_t>> assembledBodies;
    };
    // Sequence i of the batch uses data slot i. keepDirectory, when not empty,
    // receives the program source and binary.
    Result run(const std::vector<Sequence>& batch, const QString& workDirectory,
               const QString& keepDirectory);

    static std::string programText(const std::vector<Sequence>& batch,
                                   std::vector<size_t>& bodyStarts);

private:
    bool runTool(const QString& program, const QStringList& arguments, const QString& outputFile,
                 std::string& problem);

    QString assembler, linker, objcopy, qemu;
};
