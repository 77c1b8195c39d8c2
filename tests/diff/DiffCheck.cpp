// Differential check of the simulated machine against a MIPS processor
// emulated by qemu-mipsel: random straight-line sequences run on both from the
// same initial state, and every general register, HI, LO, every FPR, the
// scratch memory and the FCSR condition bit (and RM) must agree afterwards.
// Here each sequence runs twice: single-stepped, and freely up to a breakpoint
// with delay slots on or off; both runs must end in the same state.
//
// velmar_diff [--seed N] [--first N] [--count N] ... runs any number of
// sequences; a mismatch prints the command that repeats just that sequence.
//
// Exclusions: where this machine is defined to differ from the hardware, the
// check avoids the situation instead of comparing it.
//  - ADD, SUB, ADDI that overflow: the trap would end the reference program.
//    Such an instruction is replaced by ADDU, SUBU, ADDIU before it runs.
//  - DIV, DIVU by zero: this machine defines the results, the hardware does
//    not. Such an instruction is replaced by MULT, MULTU.
//  - Address errors: every load and store is aligned and goes to the scratch
//    area through a base register that the sequence never writes.
//  - CVT.W.S and CVT.W.D truncate here whatever RM says, where the hardware
//    rounds by RM: they are generated only with RM = toward zero. Of a NaN or
//    an out-of-range value they give 0x80000000 with V here, or saturate with
//    I, where the hardware gives 0x7FFFFFFF with V: such an instruction is
//    replaced by MOV.S or CVT.S.D.
//  - The FCSR Flags field: here it holds only the exceptions that trapped in
//    the last operation. The Cause field is compared only when the last
//    floating-point instruction was an arithmetic or conversion one: here
//    MOV, ABS and NEG clear it too, and comparisons set V only by their
//    condition. CFC1 in a sequence is followed by an extraction of the C bit.
//    All enables are 0, so nothing traps.
//  - Format W funct 6 (a register copy) and the unimplemented operations do
//    not exist on the hardware and are not generated.
// The replacements are counted and printed.

#include "Encode.h"
#include "QemuReference.h"
#include "SequenceGenerator.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

struct Options {
    uint64_t seed = 1;
    uint32_t first = 0;
    uint32_t count = 2000;
    uint32_t batch = 500;
    bool withFloatingPoint = true;
    int show = 10;
    QString keep;
};

const char* const guardNames[] = {
    "none",           "ADD overflow",         "SUB overflow",        "ADDI overflow",
    "divide by zero", "CVT.W.S out of range", "CVT.W.D out of range"};

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

bool guardFires(const Machine& machine, uint32_t word, Guard guard) {
    const uint32_t a = machine.gpr[(word >> 21) & 31];
    const uint32_t b = machine.gpr[(word >> 16) & 31];
    const uint32_t fs = (word >> 11) & 31;
    switch (guard) {
    case Guard::None:
        return false;
    case Guard::AddOverflow:
        return (~(a ^ b) & (a ^ (a + b))) >> 31;
    case Guard::SubtractOverflow:
        return ((a ^ b) & (a ^ (a - b))) >> 31;
    case Guard::AddImmOverflow: {
        const uint32_t imm = static_cast<uint32_t>(static_cast<int16_t>(word & 0xFFFF));
        return (~(a ^ imm) & (a ^ (a + imm))) >> 31;
    }
    case Guard::DivideByZero:
        return b == 0;
    case Guard::ConvertSingle: {
        float value;
        std::memcpy(&value, &machine.fpr[fs], sizeof value);
        return std::isnan(value) || !(value >= -2147483648.0f && value < 2147483648.0f);
    }
    case Guard::ConvertDouble: {
        const uint64_t bits =
            static_cast<uint64_t>(machine.fpr[fs | 1]) << 32 | machine.fpr[fs & ~1u];
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return std::isnan(value) || !(value > -2147483649.0 && value < 2147483648.0);
    }
    }
    return false;
}

Instruction substitute(const Instruction& original) {
    Instruction replaced = original;
    replaced.guard = Guard::None;
    const uint32_t word = original.word;
    switch (original.guard) {
    case Guard::AddOverflow:
        replaced.mnemonic = "addu";
        replaced.word = word | 1;
        break;
    case Guard::SubtractOverflow:
        replaced.mnemonic = "subu";
        replaced.word = word | 1;
        break;
    case Guard::AddImmOverflow:
        replaced.mnemonic = "addiu";
        replaced.word = word + (1u << 26);
        break;
    case Guard::DivideByZero: {
        const uint32_t rs = (word >> 21) & 31, rt = (word >> 16) & 31;
        const bool isUnsigned = original.mnemonic == "divu";
        replaced.mnemonic = isUnsigned ? "multu" : "mult";
        replaced.operands = "$" + std::to_string(rs) + ", $" + std::to_string(rt);
        replaced.word = isUnsigned ? enc::multu(rs, rt) : enc::mult(rs, rt);
        break;
    }
    case Guard::ConvertSingle:
        replaced.mnemonic = "mov.s";
        replaced.word = (word & ~63u) | 6;
        break;
    case Guard::ConvertDouble:
        replaced.mnemonic = "cvt.s.d";
        replaced.word = (word & ~63u) | 32;
        break;
    case Guard::None:
        break;
    }
    return replaced;
}

constexpr uint32_t comparedFcsrBits = 0x00800003; // C and RM
constexpr uint32_t causeBits = 0x1F000;           // I, U, O, Z, V

// Whether the last instruction that ran in the floating-point frame was an
// arithmetic or conversion one, which sets Cause alike on both machines.
bool endsWithArithmetic(const Sequence& sequence) {
    for (auto it = sequence.body.rbegin(); it != sequence.body.rend(); ++it) {
        const uint32_t word = it->word;
        if (word >> 26 != 17 || ((word >> 21) & 31) < 16) continue;
        const uint32_t funct = word & 63;
        return funct <= 3 || (funct >= 32 && funct <= 36);
    }
    return false;
}

std::vector<std::string> differences(const MachineState& ours, const MachineState& reference,
                                     bool compareCause) {
    std::vector<std::string> found;
    const auto check = [&](const std::string& name, uint32_t mine, uint32_t theirs) {
        if (mine != theirs) found.push_back(name + ": ours " + hex(mine) + ", qemu " + hex(theirs));
    };
    for (int r = 0; r < 32; ++r)
        check("$" + std::to_string(r), ours.gpr[r], reference.gpr[r]);
    check("hi", ours.hi, reference.hi);
    check("lo", ours.lo, reference.lo);
    check("fcsr C/RM", ours.fcsr & comparedFcsrBits, reference.fcsr & comparedFcsrBits);
    if (compareCause) check("fcsr Cause", ours.fcsr & causeBits, reference.fcsr & causeBits);
    for (int f = 0; f < 32; ++f)
        check("$f" + std::to_string(f), ours.fpr[f], reference.fpr[f]);
    for (int i = 0; i < MachineState::scratchBytes; i += 4) {
        uint32_t mine, theirs;
        std::memcpy(&mine, ours.scratch + i, 4);
        std::memcpy(&theirs, reference.scratch + i, 4);
        check("scratch+" + std::to_string(i), mine, theirs);
    }
    return found;
}

// Resets the machine and gives it the sequence's words and initial state.
void loadSequence(MachineRig& rig, const Sequence& sequence, uint32_t scratchAddress) {
    Machine& machine = *rig.machine;
    machine.reset();
    rig.host.errors.clear();
    std::vector<uint32_t> words;
    for (const Instruction& instruction : sequence.body)
        words.push_back(instruction.word);
    rig.place(QemuReference::textAddress, words);

    const MachineState& initial = sequence.initial;
    std::memcpy(machine.gpr, initial.gpr, sizeof machine.gpr);
    machine.hi = initial.hi;
    machine.lo = initial.lo;
    machine.fcsr = initial.fcsr;
    std::memcpy(machine.fpr, initial.fpr, sizeof machine.fpr);
    for (int i = 0; i < MachineState::scratchBytes; ++i)
        machine.memory->writeByte(scratchAddress + i, initial.scratch[i]);
}

MachineState stateOf(Machine& machine, uint32_t scratchAddress) {
    MachineState state;
    std::memcpy(state.gpr, machine.gpr, sizeof state.gpr);
    state.hi = machine.hi;
    state.lo = machine.lo;
    state.fcsr = machine.fcsr;
    std::memcpy(state.fpr, machine.fpr, sizeof state.fpr);
    for (int i = 0; i < MachineState::scratchBytes; ++i)
        state.scratch[i] = machine.memory->readByte(scratchAddress + i);
    return state;
}

std::string reported(const MachineRig& rig) {
    return "the machine reported \"" + rig.host.errors.front().message + "\"";
}

// Runs a sequence on the simulated machine twice: single-stepped, replacing
// instructions whose guard fires, then freely from the same state up to a
// breakpoint after the last instruction, with or without delay slots by the
// index. Both runs must end alike. Returns an empty text, or what went wrong.
std::string runOnMachine(MachineRig& rig, Sequence& sequence, uint32_t scratchAddress,
                         Substitutions& substitutions, MachineState& final) {
    Machine& machine = *rig.machine;
    loadSequence(rig, sequence, scratchAddress);
    for (size_t i = 0; i < sequence.body.size(); ++i) {
        const uint32_t address = QemuReference::textAddress + static_cast<uint32_t>(i) * 4;
        if (machine.pc() != address)
            return "PC is " + hex(machine.pc()) + " before instruction " + std::to_string(i);
        Instruction& instruction = sequence.body[i];
        if (guardFires(machine, instruction.word, instruction.guard)) {
            ++substitutions.count[static_cast<int>(instruction.guard)];
            instruction = substitute(instruction);
            machine.memory->writeWord(address, instruction.word);
        }
        if (!rig.step()) return "the cycle loop ended at instruction " + std::to_string(i);
        if (!rig.host.errors.empty()) return reported(rig) + " at instruction " + std::to_string(i);
    }
    final = stateOf(machine, scratchAddress);

    const uint32_t end =
        QemuReference::textAddress + static_cast<uint32_t>(sequence.body.size()) * 4;
    loadSequence(rig, sequence, scratchAddress);
    machine.setDelayedBranches(sequence.index & 1);
    machine.memory->writeWord(end, enc::nop);
    machine.addBreakpoint(end);
    const bool paused = rig.run();
    machine.clearBreakpoints();
    if (!paused || machine.pc() != end)
        return "running freely stopped at " + hex(machine.pc()) + " instead of " + hex(end);
    if (!rig.host.errors.empty()) return reported(rig) + " when running freely";
    const MachineState running = stateOf(machine, scratchAddress);
    // The machine waits inside the BREAK; one step runs the NOP it replaced and
    // leaves it waiting at the top of its loop for the next sequence.
    if (!rig.step()) return "the step after the breakpoint did not pause";
    if (std::memcmp(&running, &final, sizeof final) != 0) {
        std::string text = "running freely ends in another state than single-stepping:";
        for (const std::string& difference : differences(running, final, true))
            text += "\n    " + difference;
        return text;
    }
    return {};
}

void printSequence(const Sequence& sequence, const std::vector<uint32_t>* assembled) {
    std::cout << "  base register $" << sequence.baseRegister << ", fcsr "
              << hex(sequence.initial.fcsr) << "\n  initial gpr:";
    for (int r = 0; r < 32; ++r)
        std::cout << (r % 8 == 0 ? "\n   " : " ") << hex(sequence.initial.gpr[r]);
    std::cout << "\n  initial hi " << hex(sequence.initial.hi) << " lo " << hex(sequence.initial.lo)
              << "\n  initial fpr:";
    for (int f = 0; f < 32; ++f)
        std::cout << (f % 8 == 0 ? "\n   " : " ") << hex(sequence.initial.fpr[f]);
    std::cout << "\n  sequence:\n";
    for (size_t i = 0; i < sequence.body.size(); ++i) {
        const Instruction& instruction = sequence.body[i];
        std::cout << "   " << hex(instruction.word);
        if (assembled && (*assembled)[i] != instruction.word)
            std::cout << " (as: " << hex((*assembled)[i]) << ")";
        std::cout << "  " << instruction.text() << "\n";
    }
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        try {
            if (argument == "--seed" && hasValue)
                options.seed = std::stoull(argv[++i], nullptr, 0);
            else if (argument == "--first" && hasValue)
                options.first = static_cast<uint32_t>(std::stoul(argv[++i], nullptr, 0));
            else if (argument == "--count" && hasValue)
                options.count = static_cast<uint32_t>(std::stoul(argv[++i], nullptr, 0));
            else if (argument == "--batch" && hasValue)
                options.batch = static_cast<uint32_t>(std::stoul(argv[++i], nullptr, 0));
            else if (argument == "--show" && hasValue)
                options.show = std::stoi(argv[++i]);
            else if (argument == "--keep" && hasValue)
                options.keep = QString::fromLocal8Bit(argv[++i]);
            else if (argument == "--integer-only")
                options.withFloatingPoint = false;
            else
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return options.batch > 0 && options.batch <= 2000;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: velmar_diff [--seed N] [--first N] [--count N] [--batch N]"
                     " [--show N] [--keep DIR] [--integer-only]\n";
        return 2;
    }
    QemuReference reference;
    std::string problem;
    if (!reference.findTools(problem)) {
        std::cerr << "velmar_diff: " << problem << "\n";
        return 2;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        std::cerr << "velmar_diff: cannot create a temporary folder\n";
        return 2;
    }

    SequenceGenerator generator(options.seed, options.withFloatingPoint);
    MachineRig rig;
    Substitutions substitutions;
    uint64_t instructions = 0;
    uint32_t mismatches = 0;
    uint32_t failedBatches = 0;
    const auto reproduce = [&](uint32_t index) {
        return "velmar_diff --seed " + std::to_string(options.seed) + " --first " +
               std::to_string(index) + " --count 1" +
               (options.withFloatingPoint ? "" : " --integer-only");
    };

    for (uint32_t start = 0; start < options.count; start += options.batch) {
        const uint32_t size = std::min(options.batch, options.count - start);
        std::vector<Sequence> batch;
        std::vector<MachineState> ours(size);
        std::vector<std::string> ourProblems(size);
        for (uint32_t slot = 0; slot < size; ++slot) {
            Sequence sequence = generator.generate(options.first + start + slot);
            sequence.initial.gpr[sequence.baseRegister] = QemuReference::scratchAddress(slot);
            ourProblems[slot] = runOnMachine(rig, sequence, QemuReference::scratchAddress(slot),
                                             substitutions, ours[slot]);
            instructions += sequence.body.size();
            batch.push_back(std::move(sequence));
        }
        const QemuReference::Result result = reference.run(batch, work.path(), options.keep);
        if (!result.ok) {
            ++failedBatches;
            std::cout << "REFERENCE FAILED for seed " << options.seed << ", indices "
                      << options.first + start << ".." << options.first + start + size - 1 << ":\n"
                      << result.problem << "\n";
            continue;
        }
        for (uint32_t slot = 0; slot < size; ++slot) {
            const Sequence& sequence = batch[slot];
            std::vector<std::string> found;
            if (result.assembledBodies[slot] != [&] {
                    std::vector<uint32_t> words;
                    for (const Instruction& instruction : sequence.body)
                        words.push_back(instruction.word);
                    return words;
                }())
                found.push_back("instruction words differ from the assembler's");
            if (!ourProblems[slot].empty())
                found.push_back(ourProblems[slot]);
            else
                for (auto& difference :
                     differences(ours[slot], result.finals[slot], endsWithArithmetic(sequence)))
                    found.push_back(difference);
            if (found.empty()) continue;
            ++mismatches;
            if (static_cast<int>(mismatches) > options.show) continue;
            std::cout << "MISMATCH seed " << sequence.seed << " index " << sequence.index
                      << " (reproduce: " << reproduce(sequence.index) << ")\n";
            printSequence(sequence, &result.assembledBodies[slot]);
            std::cout << "  differences:\n";
            for (const std::string& line : found)
                std::cout << "   " << line << "\n";
        }
    }

    std::cout << "velmar_diff: seed " << options.seed << ", " << options.count
              << " sequences from index " << options.first << ", " << instructions
              << " instructions; " << mismatches << " mismatching, " << failedBatches
              << " failed batches; replaced: " << substitutions.total();
    for (int g = 1; g < 7; ++g)
        if (substitutions.count[g])
            std::cout << ", " << guardNames[g] << " " << substitutions.count[g];
    std::cout << "\n";
    return mismatches == 0 && failedBatches == 0 ? 0 : 1;
}
