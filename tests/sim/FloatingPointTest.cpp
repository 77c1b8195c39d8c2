/*
 * Checks the simulator's floating-point coprocessor one instruction at a time: moves, branches on
 * the condition bit, arithmetic, rounding, conversions, comparisons and reserved or unimplemented
 * encodings. Most tests build their own MachineRig, place encoded words at codeStart, load raw
 * register bits, step, and compare raw results with the Cause and Flags fields of FCSR. A double
 * lives in an even/odd register pair, low word in the even register and high word in the odd one,
 * as MovesCopyRawBits shows. Whether an exception traps depends on the Enables bits set before
 * stepping, and reported errors are read back from the rig's host.
 */
#include "Encode.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t codeStart = 0x00400000;

// FCSR fields, shifted down.
constexpr uint32_t I = Machine::FpuInexact, U = Machine::FpuUnderflow, O = Machine::FpuOverflow,
                   Z = Machine::FpuDivideByZero, V = Machine::FpuInvalid,
                   E = Machine::FpuUnimplemented;

// Raw bit pattern of a float, copied with memcpy so no conversion changes it; the double overload
// below does the same for 64 bits.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same value as a double; a NaN keeps its kind.
uint64_t widen(uint32_t single) {
    // For a NaN the double is built from the bits: sign kept, exponent all ones, and the 23
    // fraction bits shifted up 29 places into the top of the 52-bit fraction, so the top fraction
    // bit that decides quiet or signaling keeps its place. For example 0x7FBFFFFF becomes
    // 0x7FF7FFFFE0000000. Other values convert exactly through a cast.
    if ((single & 0x7F800000) == 0x7F800000 && (single & 0x7FFFFF))
        return static_cast<uint64_t>(single & 0x80000000) << 32 | 0x7FF0000000000000u |
               static_cast<uint64_t>(single & 0x7FFFFF) << 29;
    float value;
    std::memcpy(&value, &single, sizeof value);
    return bitsOf(static_cast<double>(value));
}

class FloatingPointTest : public ::testing::Test {
protected:
    // Places the words, lets the setup run, then steps through all of them.
    void run(std::initializer_list<uint32_t> words) {
        // The words are placed once and the loop steps once per word, so any registers set before
        // calling act as the setup; a second call rewrites the same addresses.
        rig.place(codeStart, words);
        for (size_t n = 0; n < words.size(); ++n)
            ASSERT_TRUE(rig.step());
    }
    void setSingle(uint32_t reg, float value) { m.fpr[reg] = bitsOf(value); }
    // setFprPair takes the double's bits and splits them over reg and reg + 1.
    void setDouble(uint32_t reg, double value) { m.setFprPair(reg, bitsOf(value)); }
    float single(uint32_t reg) const {
        float value;
        std::memcpy(&value, &m.fpr[reg], sizeof value);
        return value;
    }
    // Cause is six bits wide, one more than Flags and Enables, because it also holds E, the
    // unimplemented-operation bit.
    uint32_t cause() const { return (m.fcsr >> Machine::fcsrCauseShift) & 0x3F; }
    uint32_t flags() const { return (m.fcsr >> Machine::fcsrFlagsShift) & 0x1F; }
    // Enabling a cause is what turns it from a silent status bit into a reported trap.
    void enable(uint32_t causes) { m.fcsr |= causes << Machine::fcsrEnablesShift; }
    bool condition() const { return m.fcsr & Machine::fcsrCondition; }

    MachineRig rig;
    // rig is declared first, so this reference binds to an already built machine.
    Machine& m = *rig.machine;
};

// The words are stepped only after the registers are set, so each move sees the values below.
TEST_F(FloatingPointTest, MovesCopyRawBitsAndControlRegistersReadAsStored) {
    rig.place(codeStart, {enc::mtc1(8, 3), enc::mfc1(9, 1), enc::cfc1(10, 0), enc::cfc1(11, 31),
                          enc::ctc1(12, 31), enc::ctc1(13, 0), enc::cfc1(14, 5), enc::cfc1(15, 0)});
    m.gpr[8] = 0x7FC00001; // a NaN pattern: must arrive untouched
    // 1.5 as a double puts 0x3FF80000 in f1 and 0 in f0, which MFC1 from f1 must return.
    m.setFprPair(0, bitsOf(1.5));
    m.fcsr = 0x00800001;
    m.gpr[12] = 0xFFFFFFFF;
    m.gpr[13] = 0x12345678;
    m.gpr[14] = 0xAAAA5555;
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(rig.step());
    // MTC1 copies $t0's NaN bits into f3 without any quieting.
    EXPECT_EQ(m.fpr[3], 0x7FC00001u);
    EXPECT_EQ(m.gpr[9], 0x3FF80000u) << "MFC1 of an odd register gives the high half of a double";
    // CFC1 from register 0 reads FCR0's fixed value, and CTC1 to register 0 does not change it.
    EXPECT_EQ(m.gpr[10], 0x00000280u);
    EXPECT_EQ(m.gpr[11], 0x00800001u);
    EXPECT_EQ(m.fcsr, 0xFFFFFFFFu) << "CTC1 to FCSR stores all 32 bits";
    EXPECT_EQ(m.fcr0, 0x00000280u) << "FCR0 is read-only";
    // Register 5 is not a readable control register, so rt keeps its preset value.
    EXPECT_EQ(m.gpr[14], 0xAAAA5555u) << "CFC1 of another control register leaves rt";
    EXPECT_EQ(m.gpr[15], 0x00000280u);
}

// c.eq.s of f0 with itself sets C. A taken branch with offset 2 lands at codeStart + 16; with
// delayed branches the ADDIU at +8 still runs as its delay slot, without them it is skipped.
// stepUntil stops at +16 and one more step runs the last ADDIU, which both paths reach.
TEST_F(FloatingPointTest, BranchesFollowTheConditionBitWithAndWithoutDelaySlots) {
    for (uint8_t delayed : {0, 1}) {
        for (bool onTrue : {false, true}) {
            MachineRig local;
            Machine& machine = *local.machine;
            // c.eq.s sets C; the branch skips the ADDIU at +12 when taken.
            local.place(codeStart,
                        {enc::c_s(2, 0, 0), onTrue ? enc::bc1t(2) : enc::bc1f(2),
                         enc::addiu(8, 8, 1), enc::addiu(9, 9, 1), enc::addiu(10, 10, 1)});
            machine.setDelayedBranches(delayed);
            local.stepUntil(codeStart + 16, 10);
            ASSERT_TRUE(local.step());
            EXPECT_EQ(machine.gpr[8], delayed || !onTrue ? 1u : 0u)
                << "a taken branch runs its delay slot only with delays";
            EXPECT_EQ(machine.gpr[9], onTrue ? 0u : 1u) << "taken: BC1T on C = 1; BC1F not taken";
            EXPECT_EQ(machine.gpr[10], 1u);
        }
    }
}

TEST_F(FloatingPointTest, ArithmeticGivesIeeeResultsAndCauses) {
    const float maxFloat = 3.4028235e38f;
    const double maxDouble = 1.7976931348623157e308;
    struct Case {
        const char* name;
        uint32_t word;
        double a, b;
        bool isDouble;
        uint64_t expectedBits;
        uint32_t expectedCause;
    };
    // 0x7FBFFFFF and 0x7FF7FFFFFFFFFFFF are the default NaNs a single and a double invalid
    // operation produce. Overflow gives infinity with O and I, underflow here gives +0 with U and
    // I, and exact results leave Cause at 0.
    const Case cases[] = {
        {"add.s exact", enc::add_s(4, 0, 2), 1.5, 2.25, false, bitsOf(3.75f), 0},
        {"sub.s exact", enc::sub_s(4, 0, 2), 1.0, 4.0, false, bitsOf(-3.0f), 0},
        {"mul.s inexact", enc::mul_s(4, 0, 2), 1.1, 1.1, false, bitsOf(1.1f * 1.1f), I},
        {"div.s 1/0", enc::div_s(4, 0, 2), 1.0, 0.0, false, bitsOf(INFINITY), Z},
        {"div.s 0/0", enc::div_s(4, 0, 2), 0.0, 0.0, false, 0x7FBFFFFF, V},
        {"mul.s overflow", enc::mul_s(4, 0, 2), maxFloat, 2.0, false, bitsOf(INFINITY), O | I},
        {"mul.s underflow", enc::mul_s(4, 0, 2), 1e-30, 1e-30, false, 0, U | I},
        {"add.d exact", enc::add_d(4, 0, 2), 1.5, 2.25, true, bitsOf(3.75), 0},
        {"div.d inexact", enc::div_d(4, 0, 2), 1.0, 3.0, true, bitsOf(1.0 / 3.0), I},
        {"div.d -1/0", enc::div_d(4, 0, 2), -1.0, 0.0, true, bitsOf(-HUGE_VAL), Z},
        {"sub.d inf-inf", enc::sub_d(4, 0, 2), INFINITY, INFINITY, true, 0x7FF7FFFFFFFFFFFF, V},
        {"mul.d overflow", enc::mul_d(4, 0, 2), maxDouble, maxDouble, true, bitsOf(HUGE_VAL),
         O | I},
        {"mul.d underflow", enc::mul_d(4, 0, 2), 1e-300, 1e-300, true, 0, U | I},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig local;
        Machine& machine = *local.machine;
        local.place(codeStart, {c.word});
        if (c.isDouble) {
            machine.setFprPair(0, bitsOf(c.a));
            machine.setFprPair(2, bitsOf(c.b));
        } else {
            // Single cases keep a and b as doubles and narrow them here, so 1.1 becomes the
            // nearest float before multiplying.
            machine.fpr[0] = bitsOf(static_cast<float>(c.a));
            machine.fpr[2] = bitsOf(static_cast<float>(c.b));
        }
        ASSERT_TRUE(local.step());
        EXPECT_EQ(c.isDouble ? machine.fprPair(4) : machine.fpr[4], c.expectedBits);
        // Cause is read from bit 12 and Flags from bit 2; with no Enables set, Flags stay clear
        // and no error is reported whatever Cause holds.
        EXPECT_EQ((machine.fcsr >> 12) & 0x3F, c.expectedCause);
        EXPECT_EQ((machine.fcsr >> 2) & 0x1F, 0u) << "nothing enabled, so no Flags";
        EXPECT_TRUE(local.host.errors.empty());
    }
}

// RM 0 rounds to nearest, 1 toward zero, 2 toward plus infinity and 3 toward minus infinity. For
// 1/3 the exact fraction lies just past 0x3EAAAAAA, so nearest and upward give 0x3EAAAAAB; for
// -1/3 upward means toward zero, giving 0xBEAAAAAA. 2^-24 is half an ulp of 1.0, so adding a
// little more goes up only under nearest and upward.
TEST_F(FloatingPointTest, RoundingModeSelectsTheDirection) {
    // 1/3 and -1/3 in single precision, and 1 + (2^-24 + 2^-47): rounding to
    // nearest goes up to the next float, toward zero stays at 1.
    struct Case {
        uint32_t rm;
        uint32_t third, minusThird, onePlus;
    };
    const Case cases[] = {
        {0, 0x3EAAAAAB, 0xBEAAAAAB, 0x3F800001},
        {1, 0x3EAAAAAA, 0xBEAAAAAA, 0x3F800000},
        {2, 0x3EAAAAAB, 0xBEAAAAAA, 0x3F800001},
        {3, 0x3EAAAAAA, 0xBEAAAAAB, 0x3F800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rm);
        MachineRig local;
        Machine& machine = *local.machine;
        local.place(codeStart, {enc::ctc1(8, 31), enc::div_s(4, 0, 2), enc::div_s(5, 1, 2),
                                enc::add_s(6, 0, 3)});
        // CTC1 copies this value into FCSR, so only the RM bits are set and all Enables stay
        // clear.
        machine.gpr[8] = c.rm;
        machine.fpr[0] = bitsOf(1.0f);
        machine.fpr[1] = bitsOf(-1.0f);
        machine.fpr[2] = bitsOf(3.0f);
        // The bit pattern of 2^-24 + 2^-47.
        machine.fpr[3] = 0x33800001;
        for (int n = 0; n < 4; ++n)
            ASSERT_TRUE(local.step());
        EXPECT_EQ(machine.fpr[4], c.third);
        EXPECT_EQ(machine.fpr[5], c.minusThird);
        EXPECT_EQ(machine.fpr[6], c.onePlus);
        EXPECT_EQ((machine.fcsr >> 12) & 0x3F, I);
        // After a reset FCSR is 0: to nearest again.
        machine.reset();
        // The code and operands are set again after the reset before checking that FCSR's RM is
        // back to nearest.
        local.place(codeStart, {enc::add_s(6, 0, 3)});
        machine.fpr[0] = bitsOf(1.0f);
        machine.fpr[3] = 0x33800001;
        ASSERT_TRUE(local.step());
        EXPECT_EQ(machine.fpr[6], 0x3F800001u);
    }
}

TEST_F(FloatingPointTest, ConversionsRoundByRmExceptToWord) {
    for (uint32_t rm = 0; rm < 4; ++rm) {
        SCOPED_TRACE(rm);
        MachineRig local;
        Machine& machine = *local.machine;
        local.place(codeStart,
                    {enc::cvt_w_s(4, 0), enc::cvt_w_s(5, 1), enc::cvt_s_w(6, 2), enc::cvt_s_d(7, 8),
                     enc::cvt_w_d(10, 12), enc::cvt_d_w(14, 3), enc::cvt_d_s(16, 0)});
        // Writing rm straight into FCSR sets only the two RM bits.
        machine.fcsr = rm;
        machine.fpr[0] = bitsOf(3.7f);
        machine.fpr[1] = bitsOf(-3.7f);
        // 16777217 lies exactly between the floats 16777216 and 16777218; nearest picks the even
        // mantissa 16777216, upward 16777218, toward zero and downward 16777216, as widened lists
        // by rm.
        machine.fpr[2] = 16777217; // 2^24 + 1 is not a float
        machine.setFprPair(8, bitsOf(1.0 / 3.0));
        machine.setFprPair(12, bitsOf(-2147483648.9));
        machine.fpr[3] = static_cast<uint32_t>(-5);
        for (int n = 0; n < 7; ++n)
            ASSERT_TRUE(local.step());
        EXPECT_EQ(machine.fpr[4], 3u) << "CVT.W.S truncates whatever RM says";
        EXPECT_EQ(machine.fpr[5], static_cast<uint32_t>(-3));
        const uint32_t widened[] = {16777216, 16777216, 16777218, 16777216};
        EXPECT_EQ(machine.fpr[6], bitsOf(static_cast<float>(widened[rm])));
        // 1/3 as a double narrowed to single follows RM like the division in the previous test.
        const uint32_t thirds[] = {0x3EAAAAAB, 0x3EAAAAAA, 0x3EAAAAAB, 0x3EAAAAAA};
        EXPECT_EQ(machine.fpr[7], thirds[rm]);
        EXPECT_EQ(machine.fpr[10], 0x80000000u) << "-2147483648.9 truncates into range";
        EXPECT_EQ(machine.fprPair(14), bitsOf(-5.0));
        EXPECT_EQ(machine.fprPair(16), bitsOf(static_cast<double>(3.7f))) << "CVT.D.S is exact";
        // Cause reflects only the last instruction, CVT.D.S, which is exact, even though earlier
        // conversions were inexact.
        EXPECT_EQ((machine.fcsr >> 12) & 0x3F, 0u) << "the last conversion was exact";
    }
}

// Single-to-word saturates nothing: any value outside the word range or a NaN gives 0x80000000
// with V. Double-to-word clamps to 0x7FFFFFFF or 0x80000000 with only I, and V only for a NaN.
// -2^31 as a single is in range and exact, so it converts with no cause.
TEST_F(FloatingPointTest, ConversionToWordOutOfRangeDiffersBetweenFormats) {
    struct Case {
        const char* name;
        uint32_t word;
        uint64_t source; // a single in the low word, or a double
        uint32_t expected;
        uint32_t expectedCause;
    };
    const Case cases[] = {
        {"single 3e9", enc::cvt_w_s(4, 0), bitsOf(3.0e9f), 0x80000000, V},
        {"single -3e9", enc::cvt_w_s(4, 0), bitsOf(-3.0e9f), 0x80000000, V},
        {"single NaN", enc::cvt_w_s(4, 0), 0x7FBFFFFF, 0x80000000, V},
        {"single -2^31", enc::cvt_w_s(4, 0), bitsOf(-2147483648.0f), 0x80000000, 0},
        {"double 3e9", enc::cvt_w_d(4, 0), bitsOf(3.0e9), 0x7FFFFFFF, I},
        {"double -3e9", enc::cvt_w_d(4, 0), bitsOf(-3.0e9), 0x80000000, I},
        {"double +inf", enc::cvt_w_d(4, 0), bitsOf(static_cast<double>(INFINITY)), 0x7FFFFFFF, I},
        {"double NaN", enc::cvt_w_d(4, 0), 0x7FF7FFFFFFFFFFFF, 0x80000000, V},
        {"double 2147483647.5", enc::cvt_w_d(4, 0), bitsOf(2147483647.5), 0x7FFFFFFF, I},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig local;
        Machine& machine = *local.machine;
        local.place(codeStart, {c.word});
        // setFprPair writes the low word into f0, which is where a single source is read.
        machine.setFprPair(0, c.source);
        ASSERT_TRUE(local.step());
        EXPECT_EQ(machine.fpr[4], c.expected);
        EXPECT_EQ((machine.fcsr >> 12) & 0x3F, c.expectedCause);
    }
}

TEST_F(FloatingPointTest, ConversionOfLargeDoubleWithInexactEnabledLeavesTheRegisterAndTraps) {
    rig.place(codeStart, {enc::cvt_w_d(4, 0)});
    setDouble(0, 3.0e9);
    m.fpr[4] = 0x11111111;
    enable(I);
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(m.fpr[4], 0x11111111u);
    EXPECT_EQ(flags(), I);
    ASSERT_EQ(rig.host.errors.size(), 1u);
    EXPECT_NE(rig.host.errors[0].message.find("Exception #15"), std::string::npos);
    EXPECT_NE(rig.host.errors[0].message.find("Inexact operation - Floating point exception.\n"),
              std::string::npos);
}

// Unlike the previous test, the result is still written: f4 holds infinity when the enabled
// division by zero traps.
TEST_F(FloatingPointTest, DivisionByZeroTrapsOnlyWhenEnabled) {
    MachineRig local;
    Machine& machine = *local.machine;
    local.place(codeStart, {enc::div_s(4, 0, 2), enc::addiu(8, 0, 1)});
    machine.fpr[0] = bitsOf(1.0f);
    machine.fcsr = Z << Machine::fcsrEnablesShift;
    machine.cp0[Machine::Cp0Status] &= ~0x0200u; // line 1 masked
    ASSERT_TRUE(local.step());
    EXPECT_EQ(machine.fpr[4], bitsOf(static_cast<float>(INFINITY)));
    EXPECT_EQ((machine.fcsr >> 2) & 0x1F, Z) << "Flags hold what trapped";
    EXPECT_NE(machine.cp0[Machine::Cp0Cause] & 0x200u, 0u) << "interrupt line 1 was requested";
    ASSERT_EQ(local.host.errors.size(), 1u);
    EXPECT_NE(local.host.errors[0].message.find("Exception #15 at PC 0x00400000"),
              std::string::npos);
    EXPECT_NE(local.host.errors[0].message.find("Division by zero - Floating point exception.\n"),
              std::string::npos);
    EXPECT_TRUE(local.host.errors[0].fatal);
    // The ADDIU after the division never runs, so $t0 stays 0.
    EXPECT_EQ(machine.gpr[8], 0u) << "the machine stopped after the trapping instruction";
}

TEST_F(FloatingPointTest, TrapGoesThroughInterruptLineOneWhenItIsTaken) {
    rig.place(codeStart, {enc::div_s(4, 0, 2)});
    setSingle(0, 1.0f);
    enable(Z);
    m.orKernelHandlesExceptions(0x80000000);
    m.interruptHandler[1] = 0x00400100;
    ASSERT_TRUE(rig.step());
    EXPECT_TRUE(rig.host.errors.empty());
    EXPECT_EQ((m.cp0[Machine::Cp0Cause] >> 2) & 31, 0u) << "an interrupt, not exception 15";
    EXPECT_EQ(m.pc(), 0x80000000u);
    EXPECT_EQ(m.cp0[Machine::Cp0Epc], codeStart + 4) << "returns after the instruction";
    EXPECT_EQ(flags(), Z);
}

TEST_F(FloatingPointTest, CauseIsClearedByEachOperationAndFlagsAreNotAccumulated) {
    setSingle(0, 1.0f);
    // Assuming f2 holds zero, 1/0 sets Z; the next exact ADD.S clears Cause to 0 and gives 2.0.
    run({enc::div_s(4, 0, 2)});
    EXPECT_EQ(cause(), Z);
    run({enc::add_s(5, 0, 0)});
    EXPECT_EQ(cause(), 0u);
    EXPECT_EQ(single(5), 2.0f);

    MachineRig local;
    Machine& machine = *local.machine;
    local.place(codeStart, {enc::add_s(5, 0, 0)});
    // 0x7C sets all five Flags bits and V sets one Cause bit; an exact operation with nothing
    // enabled clears both, leaving FCSR at 0.
    machine.fcsr = 0x7Cu | (V << 12); // stale Flags and Cause
    machine.fpr[0] = bitsOf(1.0f);
    ASSERT_TRUE(local.step());
    EXPECT_EQ(machine.fcsr, 0u);
}

TEST_F(FloatingPointTest, DoubleOperationsNeedEvenRegisters) {
    struct Case {
        const char* name;
        uint32_t word;
    };
    // Each word names an odd register as a double operand: fd, fs or ft of arithmetic, moves,
    // conversions in either direction, and comparisons.
    const Case cases[] = {
        {"add.d odd fd", enc::add_d(3, 0, 2)},  {"add.d odd fs", enc::add_d(4, 1, 2)},
        {"mul.d odd ft", enc::mul_d(4, 0, 3)},  {"mov.d odd fd", enc::mov_d(5, 0)},
        {"cvt.s.d odd fs", enc::cvt_s_d(4, 1)}, {"cvt.w.d odd fs", enc::cvt_w_d(4, 3)},
        {"c.eq.d odd ft", enc::c_d(2, 0, 3)},   {"cvt.d.s odd fd", enc::cvt_d_s(5, 0)},
        {"cvt.d.w odd fd", enc::cvt_d_w(7, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig local;
        Machine& machine = *local.machine;
        local.place(codeStart, {c.word});
        for (uint32_t r = 0; r < 8; ++r)
            machine.fpr[r] = bitsOf(1.0f + r);
        // f0..f7 are saved so the check below proves that no register of the faulting pair or its
        // neighbours was written.
        uint32_t before[8];
        std::memcpy(before, machine.fpr, sizeof before);
        ASSERT_TRUE(local.step());
        EXPECT_EQ(std::memcmp(before, machine.fpr, sizeof before), 0) << "registers unchanged";
        EXPECT_EQ((machine.fcsr >> 12) & 0x3F, V);
        EXPECT_FALSE(machine.fcsr & Machine::fcsrCondition);
        EXPECT_TRUE(local.host.errors.empty()) << "V is not enabled";
    }

    // The same odd-register fault with V enabled reports an invalid-operation error through the
    // fixture's own machine.
    enable(V);
    run({enc::add_d(3, 0, 2)});
    ASSERT_EQ(rig.host.errors.size(), 1u);
    EXPECT_NE(rig.host.errors[0].message.find("Invalid operation - "), std::string::npos);
}

TEST_F(FloatingPointTest, MovAbsNegCopyBitsWithoutSignalling) {
    rig.place(codeStart, {enc::mov_d(4, 0), enc::abs_s(6, 2), enc::neg_s(7, 2), enc::neg_d(8, 0),
                          enc::abs_d(10, 8), enc::fpu(enc::fmtW, 6, 12, 3)});
    m.fpr[0] = 0x89ABCDEF;
    m.fpr[1] = 0xC0000000;
    // The top fraction bit is set, so under this machine's convention the NaN is signaling; ABS
    // and NEG must still copy it without raising V.
    m.fpr[2] = 0xFFC00001; // a signaling NaN, negative
    m.fpr[3] = 0x12345678;
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(rig.step());
    EXPECT_EQ(m.fprPair(4), 0xC000000089ABCDEFu) << "MOV.D copies both halves";
    // ABS.S clears the sign bit and NEG.S flips it, both giving 0x7FC00001 from 0xFFC00001.
    EXPECT_EQ(m.fpr[6], 0x7FC00001u);
    EXPECT_EQ(m.fpr[7], 0x7FC00001u);
    // NEG.D flips bit 63 of 0xC000000089ABCDEF, and ABS.D of the result leaves it as it is.
    EXPECT_EQ(m.fprPair(8), 0x4000000089ABCDEFu);
    EXPECT_EQ(m.fprPair(10), 0x4000000089ABCDEFu);
    EXPECT_EQ(m.fpr[12], 0x12345678u) << "format W funct 6 is a register copy";
    EXPECT_EQ(cause(), 0u);
}

TEST_F(FloatingPointTest, NaNOperandsFollowTheMachinesConvention) {
    // A clear top fraction bit marks a quiet NaN here, a set one a signaling
    // NaN. Any NaN operand gives the default NaN.
    struct Case {
        const char* name;
        uint32_t a, b;
        uint32_t expected;
        uint32_t expectedCause;
    };
    // Quiet inputs give the default NaN with no cause, and any signaling input adds V, whatever
    // its sign or operand position.
    const Case cases[] = {
        {"quiet NaN", 0x7F800123, bitsOf(1.0f), 0x7FBFFFFF, 0},
        {"negative quiet NaN second", bitsOf(1.0f), 0xFFBFFFFF, 0x7FBFFFFF, 0},
        {"two quiet NaNs", 0x7F800001, 0x7F800002, 0x7FBFFFFF, 0},
        {"signaling NaN", 0x7FC00000, bitsOf(1.0f), 0x7FBFFFFF, V},
        {"signaling and quiet", 0x7F800001, 0xFFC00000, 0x7FBFFFFF, V},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig local;
        Machine& machine = *local.machine;
        local.place(codeStart, {enc::add_s(4, 0, 2)});
        machine.fpr[0] = c.a;
        machine.fpr[2] = c.b;
        ASSERT_TRUE(local.step());
        EXPECT_EQ(machine.fpr[4], c.expected);
        EXPECT_EQ((machine.fcsr >> 12) & 0x3F, c.expectedCause);
    }
}

TEST_F(FloatingPointTest, ConversionsOfNaNsGiveTheDefaultNaN) {
    rig.place(codeStart, {enc::cvt_d_s(4, 0), enc::cvt_s_d(6, 2), enc::cvt_d_s(8, 1)});
    m.fpr[0] = 0xFF800123;
    // The top fraction bit is clear, so this double is a quiet NaN and its narrowing raises
    // nothing.
    m.setFprPair(2, 0x7FF0000020000000);
    m.fpr[1] = 0x7FC00000; // signaling
    ASSERT_TRUE(rig.step());
    ASSERT_TRUE(rig.step());
    // Cause is read after the first two conversions, both from quiet NaNs; the third, from a
    // signaling NaN, then sets V.
    EXPECT_EQ(cause(), 0u) << "a quiet NaN is no invalid operation";
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(m.fprPair(4), 0x7FF7FFFFFFFFFFFFu);
    EXPECT_EQ(m.fpr[6], 0x7FBFFFFFu);
    EXPECT_EQ(m.fprPair(8), 0x7FF7FFFFFFFFFFFFu);
    EXPECT_EQ(cause(), V);
}

// For each condition code, C is set when any selected relation holds: with 1.0 and 2.0, cond 6
// (less or equal) is true and cond 2 false. A NaN makes only the unordered relation hold, and
// codes 8..15 also set V in that case. 0.0 against -0.0 counts as equal.
TEST_F(FloatingPointTest, ComparisonsFollowTheSixteenConditions) {
    // Condition bits: 4 less, 2 equal, 1 unordered; 8..15 also signal on NaN.
    for (uint32_t cond = 0; cond < 16; ++cond) {
        struct Pair {
            uint32_t a, b;
            bool less, equal, unordered;
        };
        const Pair pairs[] = {
            {bitsOf(1.0f), bitsOf(2.0f), true, false, false},
            {bitsOf(2.0f), bitsOf(1.0f), false, false, false},
            {bitsOf(0.0f), bitsOf(-0.0f), false, true, false},
            {0x7FBFFFFF, bitsOf(1.0f), false, false, true},
            {bitsOf(1.0f), 0x7FC00000, false, false, true},
        };
        for (const Pair& p : pairs) {
            for (bool isDouble : {false, true}) {
                SCOPED_TRACE(testing::Message() << "cond " << cond << " a " << std::hex << p.a
                                                << " double " << isDouble);
                MachineRig local;
                Machine& machine = *local.machine;
                local.place(codeStart, {isDouble ? enc::c_d(cond, 0, 2) : enc::c_s(cond, 0, 2)});
                if (isDouble) {
                    // widen keeps each NaN quiet or signaling, so the double comparisons expect
                    // the same results as the single ones.
                    machine.setFprPair(0, widen(p.a));
                    machine.setFprPair(2, widen(p.b));
                } else {
                    machine.fpr[0] = p.a;
                    machine.fpr[2] = p.b;
                }
                // C and all Flags start set, so the checks prove C is written on every comparison;
                // Flags are not checked here.
                machine.fcsr = Machine::fcsrCondition | 0x7C; // stale C and Flags
                ASSERT_TRUE(local.step());
                const bool expected = ((cond & 4) && p.less) || ((cond & 2) && p.equal) ||
                                      ((cond & 1) && p.unordered);
                EXPECT_EQ((machine.fcsr & Machine::fcsrCondition) != 0, expected);
                EXPECT_EQ((machine.fcsr >> 12) & 0x3F, (cond & 8) && p.unordered ? V : 0u);
            }
        }
    }
}

TEST_F(FloatingPointTest, EqualAndSignalingEqualDifferOnlyInTheInvalidCause) {
    // Condition 2 is plain equality and 10 adds the signaling bit 8; the CFC1 between them is
    // stepped only to reach the second comparison.
    rig.place(codeStart, {enc::c_s(2, 0, 2), enc::cfc1(8, 31), enc::c_s(10, 0, 2)});
    m.fpr[0] = 0x7FBFFFFF;
    m.fpr[2] = bitsOf(1.0f);
    m.fcsr = Machine::fcsrCondition;
    // FCSR starts with C set, so C reading false shows the NaN comparison cleared it.
    ASSERT_TRUE(rig.step());
    EXPECT_FALSE(condition());
    EXPECT_EQ(cause(), 0u) << "C.EQ.S with a NaN leaves V clear";
    ASSERT_TRUE(rig.step());
    ASSERT_TRUE(rig.step());
    EXPECT_FALSE(condition());
    // V is only in Cause; with V not enabled, nothing is reported to the host.
    EXPECT_EQ(cause(), V) << "C.SEQ.S with a NaN sets V";
    EXPECT_TRUE(rig.host.errors.empty());
}

// Each word is a reserved encoding of the coprocessor: unused rs values, a BC1 with an unused rt,
// and funct 4 in single and double format.
TEST_F(FloatingPointTest, ReservedEntriesRaiseTheReservedInstructionException) {
    const uint32_t words[] = {
        enc::cop1(1, 0, 0),           // rs 1
        enc::cop1(9, 0, 0),           // rs 9
        enc::cop1(8, 2, 0),           // BC1 with rt 2
        enc::fpu(enc::fmtS, 4, 0, 0), // funct 4, the later square root
        enc::fpu(enc::fmtD, 4, 0, 0),
    };
    for (uint32_t word : words) {
        SCOPED_TRACE(word);
        MachineRig local;
        local.place(codeStart, {word});
        // All six Cause bits are preset; the reserved-instruction exception must leave FCSR
        // exactly as it was.
        local.machine->fcsr = 0x0003F000; // Cause is left alone
        ASSERT_TRUE(local.step());
        ASSERT_EQ(local.host.errors.size(), 1u);
        EXPECT_NE(local.host.errors[0].message.find("Exception #10"), std::string::npos);
        EXPECT_EQ(local.machine->fcsr, 0x0003F000u);
    }
}

// Each encoding is decoded but not carried out. Without a kernel handler the machine reports a
// fatal UndefinedInstruction and sets no Cause bit; with one, it sets E and vectors to exception
// 15.
TEST_F(FloatingPointTest, UnimplementedOperationsHaltOrTrapWithE) {
    const uint32_t words[] = {
        enc::cop1(18, 0, 0),           // rs 18
        enc::cop1(31, 0, 0),           // rs 31
        enc::fpu(enc::fmtS, 32, 0, 0), // CVT.S.S
        enc::fpu(enc::fmtD, 33, 0, 0), // CVT.D.D
        enc::fpu(enc::fmtS, 8, 0, 0),  // a later rounding instruction
        enc::fpu(enc::fmtW, 0, 0, 0),  // ADD.W
    };
    for (uint32_t word : words) {
        SCOPED_TRACE(word);
        {
            MachineRig local;
            local.place(codeStart, {word});
            ASSERT_TRUE(local.step());
            ASSERT_EQ(local.host.errors.size(), 1u);
            EXPECT_EQ(local.host.errors[0].code, UndefinedInstruction);
            EXPECT_TRUE(local.host.errors[0].fatal);
            EXPECT_EQ((local.machine->fcsr >> 12) & 0x3F, 0u) << "nothing traps";
        }
        {
            MachineRig local;
            Machine& machine = *local.machine;
            local.place(codeStart, {word});
            // Setting this bit makes the kernel take exceptions, so control goes to 0x80000000 +
            // 15 * 8, which is 0x80000078, and the host gets no error.
            machine.orKernelHandlesExceptions(0x80000000);
            ASSERT_TRUE(local.step());
            EXPECT_TRUE(local.host.errors.empty());
            EXPECT_EQ((machine.fcsr >> 12) & 0x3F, E);
            EXPECT_EQ((machine.cp0[Machine::Cp0Cause] >> 2) & 31, 15u);
            EXPECT_EQ(machine.pc(), 0x80000000u + 15 * 8) << "vectors into the kernel";
        }
    }
}

} // namespace
