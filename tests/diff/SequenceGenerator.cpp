/*
 * Builds reproducible random test sequences. generate reseeds a 64-bit Mersenne Twister from the
 * run seed and the index, then picks a base register and fills a random initial machine state. It
 * then appends integer, memory and floating-point instructions until the body reaches a random
 * length. Each instruction is built once from the same random choices as assembler text, through
 * the small formatting helpers, and as an encoded word, through the enc functions. The order of
 * every random draw is part of the output: adding, removing or reordering a draw changes every
 * sequence made for a given seed and index.
 */
#include "SequenceGenerator.h"

#include "Encode.h"

#include <cstring>

namespace {

// Numeric register names: reg(5) is "$5" and freg(12) is "$f12", so no symbolic register names are
// involved.
std::string reg(uint32_t n) {
    return "$" + std::to_string(n);
}
std::string freg(uint32_t n) {
    return "$f" + std::to_string(n);
}
std::string num(int32_t n) {
    return std::to_string(n);
}
// Displacement operand in assembler syntax; memory(8, 29) gives "8($29)".
std::string memory(int32_t offset, uint32_t base) {
    return num(offset) + "(" + reg(base) + ")";
}

// Aggregate-initialises an Instruction; the guard defaults to none for instructions that need no
// substitution check.
Instruction make(std::string mnemonic, std::string operands, uint32_t word,
                 Guard guard = Guard::None) {
    return {std::move(mnemonic), std::move(operands), word, guard};
}

// Copies the bits through memcpy to get the IEEE 754 representation without casting pointers;
// doubleBits does the same for 64 bits.
uint32_t singleBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t doubleBits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Indexed by the four-bit condition field of C.cond.fmt, so position i must stay the name of
// condition i; floatingInstruction passes the same index to the encoder.
const char* const conditionNames[16] = {"f",  "un",   "eq",  "ueq", "olt", "ult", "ole", "ule",
                                        "sf", "ngle", "seq", "ngl", "lt",  "nge", "le",  "ngt"};

} // namespace

SequenceGenerator::SequenceGenerator(uint64_t seed, bool withFloatingPoint)
    : seed(seed), withFloatingPoint(withFloatingPoint) {}

// The index is offset by one before scaling, so index 0 still moves the seed. The function is
// static and pure, so the same pair gives the same value in every run, which is what lets generate
// restart at any index.
uint64_t SequenceGenerator::seedFor(uint64_t seed, uint32_t index) {
    // splitmix64 of the pair, so that neighbouring indices are unrelated.
    uint64_t z = seed + 0x9E3779B97F4A7C15u * (static_cast<uint64_t>(index) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Returns a value in [0, bound) by reducing one 64-bit draw modulo bound; bound must be nonzero,
// and below(4), for example, yields 0 to 3.
uint32_t SequenceGenerator::below(uint32_t bound) {
    return static_cast<uint32_t>(random() % bound);
}

// Keeps only the low 32 bits of one 64-bit draw.
uint32_t SequenceGenerator::randomWord() {
    return static_cast<uint32_t>(random());
}

// Integer values: 30 percent small values from -16 to 16 (a draw of 0 gives -16, stored as
// 0xFFFFFFF0), 10 percent one of the listed boundaries, and 60 percent a uniform random word.
uint32_t SequenceGenerator::interestingWord() {
    static const uint32_t boundaries[] = {0,          1,          0x7FFFFFFF, 0x80000000,
                                          0xFFFFFFFF, 0x00008000, 0xFFFF8000, 0x0000FFFF};
    const uint32_t kind = below(10);
    if (kind < 3) return static_cast<uint32_t>(static_cast<int32_t>(below(33)) - 16);
    if (kind < 4) return boundaries[below(8)];
    return randomWord();
}

uint32_t SequenceGenerator::interestingSingle() {
    static const uint32_t specials[] = {0x00000000, 0x80000000, 0x7F800000, 0xFF800000,
                                        0x7F7FFFFF, 0x00800000, 0x3F800000, 0x7FBFFFFF,
                                        0x7FC00000, 0xFFBFFFFF, 0x4F000000, 0xCF000000,
                                        0x4EFFFFFF, 0x00000001, 0x80400000, 0x3F000000};
    // The sign is drawn before the kind on every call, even when the chosen case ignores it, so
    // moving this draw shifts all later values.
    const uint32_t sign = chance(50) ? 0x80000000u : 0;
    const uint32_t kind = below(100);
    // below(81) - 40 spans -40 to 40, and dividing by 4 gives quarter steps from -10.0 to 10.0; a
    // draw of 41 gives 0.25.
    if (kind < 25) return singleBits(static_cast<float>(static_cast<int32_t>(below(81)) - 40) / 4);
    // Places biased exponents 110 to 145 in bits 23 to 30; with the bias of 127 these are
    // magnitudes from 2^-17 to just below 2^19.
    if (kind < 60) return sign | (110 + below(36)) << 23 | (randomWord() & 0x7FFFFF);
    // Exponents 1 to 254 cover every normal finite magnitude; exponents 0 and 255 are left to the
    // denormal and special cases.
    if (kind < 75) return sign | (1 + below(254)) << 23 | (randomWord() & 0x7FFFFF);
    if (kind < 80) return sign | (randomWord() & 0x7FFFFF); // denormal
    if (kind < 95) return specials[below(sizeof specials / sizeof specials[0])];
    return randomWord();
}

// Double bit patterns. The sign and a 52-bit fraction are drawn before the kind on every call.
// Shares: 25 percent quarter steps, 30 percent exponents 1000 to 1047, 10 percent 874 to 903, 5
// percent 1120 to 1134, 10 percent any normal exponent, 3 percent denormal, 14 percent specials
// and 3 percent raw bits.
uint64_t SequenceGenerator::interestingDouble() {
    static const uint64_t specials[] = {0x0000000000000000,
                                        0x8000000000000000,
                                        0x7FF0000000000000,
                                        0xFFF0000000000000,
                                        0x7FEFFFFFFFFFFFFF,
                                        0x0010000000000000,
                                        0x3FF0000000000000,
                                        0x7FF7FFFFFFFFFFFF,
                                        0x7FF8000000000000,
                                        0x0000000000000001,
                                        doubleBits(2147483647.9),
                                        doubleBits(-2147483648.9),
                                        doubleBits(2147483648.0),
                                        doubleBits(3.0e9),
                                        doubleBits(-2147483649.0),
                                        doubleBits(3.4028235677973366e38),
                                        doubleBits(1.1754942106924411e-38)};
    const uint64_t sign = chance(50) ? 0x8000000000000000u : 0;
    const uint64_t fraction = random() & 0x000FFFFFFFFFFFFFu;
    const uint32_t kind = below(100);
    if (kind < 25) return doubleBits(static_cast<double>(static_cast<int32_t>(below(81)) - 40) / 4);
    // With the bias of 1023, exponents 1000 to 1047 give magnitudes from 2^-23 to just below 2^25.
    if (kind < 55) return sign | static_cast<uint64_t>(1000 + below(48)) << 52 | fraction;
    // Around the single-precision range, for conversions that overflow,
    // underflow or round.
    if (kind < 65) return sign | static_cast<uint64_t>(874 + below(30)) << 52 | fraction;
    // Exponents 1120 to 1134 give magnitudes from 2^97 to just below 2^112.
    if (kind < 70) return sign | static_cast<uint64_t>(1120 + below(15)) << 52 | fraction;
    // Exponents 1 to 2046 cover every normal finite double.
    if (kind < 80) return sign | static_cast<uint64_t>(1 + below(2046)) << 52 | fraction;
    if (kind < 83) return sign | fraction; // denormal
    if (kind < 97) return specials[below(sizeof specials / sizeof specials[0])];
    return random();
}

// Four percent of destinations are $0, which MIPS discards. Otherwise the draw over 1 to 31
// repeats until it differs from base. Because base lies in 1 to 31, thirty choices remain and the
// loop ends. The base register is never returned, which keeps it unwritten as Sequence requires.
uint32_t SequenceGenerator::destination() {
    if (chance(4)) return 0;
    uint32_t r;
    do
        r = 1 + below(31);
    while (r == base);
    return r;
}

Sequence SequenceGenerator::generate(uint32_t index) {
    // Reseeding here makes each sequence depend only on the seed and the index, not on how many
    // sequences came before, so one failing index can be regenerated alone.
    random.seed(seedFor(seed, index));
    Sequence sequence;
    sequence.seed = seed;
    sequence.index = index;
    // Drawn from 1 to 31, so never $0. It must be set before any instruction is generated, because
    // destination and the memory operands read it. Its gpr value stays random here, and the caller
    // overwrites it.
    base = 1 + below(31);
    sequence.baseRegister = base;

    MachineState& state = sequence.initial;
    // The loop starts at 1, so $0 keeps its zero.
    for (uint32_t r = 1; r < 32; ++r)
        state.gpr[r] = interestingWord();
    state.hi = interestingWord();
    state.lo = interestingWord();
    // Each even/odd pair holds either one double, with the low word in the even register and the
    // high word in the odd one, or two unrelated singles. Double operations on even registers
    // therefore meet both kinds of pattern.
    for (uint32_t r = 0; r < 32; r += 2) {
        if (chance(50)) {
            const uint64_t value = interestingDouble();
            state.fpr[r] = static_cast<uint32_t>(value);
            state.fpr[r + 1] = static_cast<uint32_t>(value >> 32);
        } else {
            state.fpr[r] = interestingSingle();
            state.fpr[r + 1] = interestingSingle();
        }
    }
    // Each scratch byte takes the low 8 bits of its own draw.
    for (auto& byte : state.scratch)
        byte = static_cast<uint8_t>(random());
    // FCSR starts with only the rounding mode in its low two bits and every other field zero. No
    // generated instruction writes FCSR, so this mode holds for the whole body, which
    // floatingInstruction relies on when it decides whether to emit conversions to word.
    const uint32_t roundingMode = below(4);
    state.fcsr = roundingMode;

    // The target length is 6 to 27. The loop tests only after a whole group is added, and groups
    // of up to four instructions can overshoot: with a length of 6 and size 5, a compare with its
    // three-instruction read ends at 9.
    const uint32_t length = 6 + below(22);
    while (sequence.body.size() < length) {
        // With floating point the shares are 45 percent floating, 30 percent integer and 25
        // percent memory; without it, kinds 0 to 74 all go to integer.
        const uint32_t kind = below(100);
        if (withFloatingPoint && kind < 45)
            floatingInstruction(sequence.body, roundingMode);
        else if (kind < 75)
            integerInstruction(sequence.body);
        else
            memoryInstruction(sequence.body);
    }
    return sequence;
}

// kind over 20 gives these shares: 30 percent three-register, 10 percent constant shifts, 10
// percent variable shifts, 15 percent signed immediates, 10 percent logical immediates, 5 percent
// LUI, 10 percent multiply or divide, and 10 percent HI/LO moves.
void SequenceGenerator::integerInstruction(std::vector<Instruction>& body) {
    struct ThreeRegister {
        const char* name;
        uint32_t (*encode)(uint32_t, uint32_t, uint32_t);
        Guard guard;
    };
    // The guarded add and sub sit last, so below(8) leaves them out; only in the 25 percent of
    // draws that use below(10) can they appear.
    static const ThreeRegister threeRegister[] = {
        {"addu", enc::addu, Guard::None},      {"subu", enc::subu, Guard::None},
        {"and", enc::and_, Guard::None},       {"or", enc::or_, Guard::None},
        {"xor", enc::xor_, Guard::None},       {"nor", enc::nor, Guard::None},
        {"slt", enc::slt, Guard::None},        {"sltu", enc::sltu, Guard::None},
        {"add", enc::add, Guard::AddOverflow}, {"sub", enc::sub, Guard::SubtractOverflow},
    };
    struct Immediate {
        const char* name;
        uint32_t (*encode)(uint32_t, uint32_t, int32_t);
        bool zeroExtended;
        Guard guard;
    };
    static const Immediate immediates[] = {
        {"addiu", enc::addiu, false, Guard::None},
        {"slti", enc::slti, false, Guard::None},
        {"sltiu", enc::sltiu, false, Guard::None},
        {"addi", enc::addi, false, Guard::AddImmOverflow},
    };

    const uint32_t kind = below(20);
    if (kind < 6) {
        const auto& op = threeRegister[below(chance(25) ? 10 : 8)];
        // Declarators initialise left to right, so the draws happen in the order rd, rs, rt;
        // swapping them changes the generated output.
        const uint32_t rd = destination(), rs = source(), rt = source();
        body.push_back(make(op.name, reg(rd) + ", " + reg(rs) + ", " + reg(rt),
                            op.encode(rd, rs, rt), op.guard));
    } else if (kind < 8) {
        static const char* const names[] = {"sll", "srl", "sra"};
        static uint32_t (*const encoders[])(uint32_t, uint32_t, uint32_t) = {enc::sll, enc::srl,
                                                                             enc::sra};
        // Shift amounts span the full 0 to 31 field.
        const uint32_t which = below(3), rd = destination(), rt = source(), sa = below(32);
        body.push_back(make(names[which], reg(rd) + ", " + reg(rt) + ", " + num(sa),
                            encoders[which](rd, rt, sa)));
    } else if (kind < 10) {
        static const char* const names[] = {"sllv", "srlv", "srav"};
        static uint32_t (*const encoders[])(uint32_t, uint32_t, uint32_t) = {enc::sllv, enc::srlv,
                                                                             enc::srav};
        // Variable shifts take rt before rs in both the text and the encoder, matching the
        // assembler order "sllv rd, rt, rs".
        const uint32_t which = below(3), rd = destination(), rt = source(), rs = source();
        body.push_back(make(names[which], reg(rd) + ", " + reg(rt) + ", " + reg(rs),
                            encoders[which](rd, rt, rs)));
    } else if (kind < 13) {
        const uint32_t rt = destination(), rs = source();
        // Half the immediates are small (-32 to 32) and half span the full signed 16-bit range of
        // -32768 to 32767.
        const int32_t imm = chance(50) ? static_cast<int32_t>(below(65)) - 32
                                       : static_cast<int32_t>(below(65536)) - 32768;
        // addi, the guarded entry, is last, so only the 20 percent of draws over four entries can
        // pick it.
        const auto& op = immediates[below(chance(20) ? 4 : 3)];
        body.push_back(make(op.name, reg(rt) + ", " + reg(rs) + ", " + num(imm),
                            op.encode(rt, rs, imm), op.guard));
    } else if (kind < 15) {
        static const char* const names[] = {"andi", "ori", "xori"};
        static uint32_t (*const encoders[])(uint32_t, uint32_t, uint32_t) = {enc::andi, enc::ori,
                                                                             enc::xori};
        // Logical immediates are drawn as unsigned values from 0 to 65535.
        const uint32_t which = below(3), rt = destination(), rs = source(), imm = below(65536);
        body.push_back(make(names[which], reg(rt) + ", " + reg(rs) + ", " + num(imm),
                            encoders[which](rt, rs, imm)));
    } else if (kind < 16) {
        const uint32_t rt = destination(), imm = below(65536);
        body.push_back(make("lui", reg(rt) + ", " + num(imm), enc::lui(rt, imm)));
    } else if (kind < 18) {
        // Both operands are sources, since the results go to HI and LO.
        const uint32_t which = below(4), rs = source(), rt = source();
        // The three-operand form with $0 is the bare instruction; the
        // two-operand DIV is an assembler macro with a zero check.
        switch (which) {
        case 0:
            body.push_back(make("mult", reg(rs) + ", " + reg(rt), enc::mult(rs, rt)));
            break;
        case 1:
            body.push_back(make("multu", reg(rs) + ", " + reg(rt), enc::multu(rs, rt)));
            break;
        case 2:
            body.push_back(make("div", "$0, " + reg(rs) + ", " + reg(rt), enc::div(rs, rt),
                                Guard::DivideByZero));
            break;
        default:
            body.push_back(make("divu", "$0, " + reg(rs) + ", " + reg(rt), enc::divu(rs, rt),
                                Guard::DivideByZero));
        }
    } else {
        // which 0 and 1 read HI or LO, 2 and 3 write them from a register, and 4 and 5 follow a
        // multu with a read, so the read sees a fresh product and not an initial value.
        const uint32_t which = below(6);
        if (which < 2) {
            const uint32_t rd = destination();
            body.push_back(which == 0 ? make("mfhi", reg(rd), enc::mfhi(rd))
                                      : make("mflo", reg(rd), enc::mflo(rd)));
        } else if (which < 4) {
            const uint32_t rs = source();
            body.push_back(which == 2 ? make("mthi", reg(rs), enc::mthi(rs))
                                      : make("mtlo", reg(rs), enc::mtlo(rs)));
        } else {
            const uint32_t rs = source(), rt = source();
            body.push_back(make("multu", reg(rs) + ", " + reg(rt), enc::multu(rs, rt)));
            const uint32_t rd = destination();
            body.push_back(which == 4 ? make("mfhi", reg(rd), enc::mfhi(rd))
                                      : make("mflo", reg(rd), enc::mflo(rd)));
        }
    }
}

void SequenceGenerator::memoryInstruction(std::vector<Instruction>& body) {
    struct Access {
        const char* name;
        uint32_t (*encode)(uint32_t, int32_t, uint32_t);
        uint32_t alignment;
        bool load;
    };
    static const Access accesses[] = {
        {"lb", enc::lb, 1, true},   {"lbu", enc::lbu, 1, true},  {"lh", enc::lh, 2, true},
        {"lhu", enc::lhu, 2, true}, {"lw", enc::lw, 4, true},    {"lwl", enc::lwl, 1, true},
        {"lwr", enc::lwr, 1, true}, {"sb", enc::sb, 1, false},   {"sh", enc::sh, 2, false},
        {"sw", enc::sw, 4, false},  {"swl", enc::swl, 1, false}, {"swr", enc::swr, 1, false},
    };
    // Each of the twelve loads and stores has an equal chance.
    const auto& access = accesses[below(12)];
    // The offset is a multiple of the access size inside the scratch area: lh gets below(32)*2, so
    // 0 to 62; lw gets 0 to 60; byte and partial-word accesses get 0 to 63.
    const int32_t offset = static_cast<int32_t>(
        below(MachineState::scratchBytes / access.alignment) * access.alignment);
    // Loads take a destination, so they never overwrite the base; stores may store any register,
    // including the base.
    const uint32_t rt = access.load ? destination() : source();
    body.push_back(
        make(access.name, reg(rt) + ", " + memory(offset, base), access.encode(rt, offset, base)));
    // An unaligned word is the usual LWL/LWR or SWL/SWR pair.
    if (access.alignment == 1 && access.name[1] == 'w' && chance(50)) {
        // Among the alignment-1 entries, name[1] == 'w' marks lwl, lwr, swl and swr, and name[2]
        // tells left from right.
        const bool left = access.name[2] == 'l';
        // The partner is three bytes away with the same rt: lwl at 7 pairs with lwr at 4, and lwr
        // at 4 pairs with lwl at 7.
        const int32_t other = left ? offset - 3 : offset + 3;
        // If the partner would fall outside the scratch area the pair is dropped; lwl at 1 would
        // need -2, so it stays alone.
        if (other >= 0 && other < MachineState::scratchBytes) {
            if (access.load)
                body.push_back(make(left ? "lwr" : "lwl", reg(rt) + ", " + memory(other, base),
                                    (left ? enc::lwr : enc::lwl)(rt, other, base)));
            else
                body.push_back(make(left ? "swr" : "swl", reg(rt) + ", " + memory(other, base),
                                    (left ? enc::swr : enc::swl)(rt, other, base)));
        }
    }
}

// kind over 24 gives these shares: 5 each for single and double arithmetic, 2 for abs/mov/neg, 4
// for conversions, 3 for compares, 1 each for mtc1 and mfc1, and 3 for lwc1/swc1.
void SequenceGenerator::floatingInstruction(std::vector<Instruction>& body, uint32_t roundingMode) {
    const auto anyF = [this] { return below(32); };
    // Doubles occupy an even/odd pair, so double operands are drawn from the even registers 0 to
    // 30.
    const auto evenF = [this] { return below(16) * 2; };
    const auto three = [&](const char* name, uint32_t fd, uint32_t fs, uint32_t ft, uint32_t word) {
        body.push_back(make(name, freg(fd) + ", " + freg(fs) + ", " + freg(ft), word));
    };
    const auto two = [&](const char* name, uint32_t fd, uint32_t fs, uint32_t word,
                         Guard guard = Guard::None) {
        body.push_back(make(name, freg(fd) + ", " + freg(fs), word, guard));
    };

    const uint32_t kind = below(24);
    if (kind < 5) {
        static const char* const names[] = {"add.s", "sub.s", "mul.s", "div.s"};
        const uint32_t which = below(4), fd = anyF(), fs = anyF(), ft = anyF();
        // which is passed as the function field, so the names must stay in encoding order: 0 for
        // add through 3 for div.
        three(names[which], fd, fs, ft, enc::fpu(enc::fmtS, which, fd, fs, ft));
    } else if (kind < 10) {
        static const char* const names[] = {"add.d", "sub.d", "mul.d", "div.d"};
        const uint32_t which = below(4), fd = evenF(), fs = evenF(), ft = evenF();
        three(names[which], fd, fs, ft, enc::fpu(enc::fmtD, which, fd, fs, ft));
    } else if (kind < 12) {
        static const char* const names[] = {"abs.s", "mov.s", "neg.s", "abs.d", "mov.d", "neg.d"};
        const uint32_t which = below(6);
        const bool isDouble = which >= 3;
        const uint32_t fd = isDouble ? evenF() : anyF(), fs = isDouble ? evenF() : anyF();
        // 5 + which % 3 gives function fields 5, 6 and 7; neg.d has which 5 and so gets 7.
        two(names[which], fd, fs,
            enc::fpu(isDouble ? enc::fmtD : enc::fmtS, 5 + which % 3, fd, fs));
    } else if (kind < 16) {
        // Conversions to word truncate whatever RM holds, where a MIPS
        // processor rounds by RM: only toward zero do the two agree.
        const uint32_t which = below(roundingMode == 1 ? 6 : 4);
        // Cases 4 and 5, the guarded conversions to word, are reachable only when RM is 1, round
        // toward zero, where below draws from six instead of four.
        switch (which) {
        case 0: {
            // Double operands use even registers, while single and word operands may use any
            // register.
            const uint32_t fd = anyF(), fs = evenF();
            two("cvt.s.d", fd, fs, enc::cvt_s_d(fd, fs));
            break;
        }
        case 1: {
            const uint32_t fd = evenF(), fs = anyF();
            two("cvt.d.s", fd, fs, enc::cvt_d_s(fd, fs));
            break;
        }
        case 2: {
            const uint32_t fd = anyF(), fs = anyF();
            two("cvt.s.w", fd, fs, enc::cvt_s_w(fd, fs));
            break;
        }
        case 3: {
            const uint32_t fd = evenF(), fs = anyF();
            two("cvt.d.w", fd, fs, enc::cvt_d_w(fd, fs));
            break;
        }
        case 4: {
            const uint32_t fd = anyF(), fs = anyF();
            two("cvt.w.s", fd, fs, enc::cvt_w_s(fd, fs), Guard::ConvertSingle);
            break;
        }
        default: {
            const uint32_t fd = anyF(), fs = evenF();
            two("cvt.w.d", fd, fs, enc::cvt_w_d(fd, fs), Guard::ConvertDouble);
        }
        }
    } else if (kind < 19) {
        // The condition 0 to 15 serves both as the conditionNames index and as the encoded cond
        // field.
        const uint32_t condition = below(16);
        const bool isDouble = chance(50);
        const uint32_t fs = isDouble ? evenF() : anyF(), ft = isDouble ? evenF() : anyF();
        const std::string name =
            std::string("c.") + conditionNames[condition] + (isDouble ? ".d" : ".s");
        body.push_back(make(name, freg(fs) + ", " + freg(ft),
                            isDouble ? enc::c_d(condition, fs, ft) : enc::c_s(condition, fs, ft)));
        // In 60 percent of compares the condition bit is read back into a general register.
        if (chance(60)) {
            // Read the condition bit alone: the other FCSR fields are the
            // machine's own.
            const uint32_t rt = destination();
            // srl by 23 moves FCSR bit 23, the condition bit, to bit 0, and andi masks it; an FCSR
            // of 0x00800001 gives 1. rt comes from destination, so the base is never overwritten.
            body.push_back(make("cfc1", reg(rt) + ", $31", enc::cfc1(rt, 31)));
            body.push_back(make("srl", reg(rt) + ", " + reg(rt) + ", 23", enc::srl(rt, rt, 23)));
            body.push_back(make("andi", reg(rt) + ", " + reg(rt) + ", 1", enc::andi(rt, rt, 1)));
        }
    } else if (kind < 20) {
        const uint32_t rt = source(), fs = anyF();
        // mtc1 may read any general register, including the base and $0.
        body.push_back(make("mtc1", reg(rt) + ", " + freg(fs), enc::mtc1(rt, fs)));
    } else if (kind < 21) {
        const uint32_t rt = destination(), fs = anyF();
        body.push_back(make("mfc1", reg(rt) + ", " + freg(fs), enc::mfc1(rt, fs)));
    } else {
        const bool load = chance(50);
        const uint32_t ft = anyF();
        // Word offsets 0 to 60 keep lwc1 and swc1 aligned and inside the scratch area.
        const int32_t offset = static_cast<int32_t>(below(MachineState::scratchBytes / 4) * 4);
        body.push_back(make(load ? "lwc1" : "swc1", freg(ft) + ", " + memory(offset, base),
                            load ? enc::lwc1(ft, offset, base) : enc::swc1(ft, offset, base)));
    }
}
