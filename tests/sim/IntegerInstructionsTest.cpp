/*
 * Tests the integer instructions by encoding words with the enc helpers and placing them at the
 * text address in a MachineRig. Each test either steps one instruction or runs until a break.
 * Parameterized suites cover register and immediate ALU forms, where overflow raises exception 12
 * and leaves the destination untouched. They also cover multiply and divide results in HI and LO,
 * including division by zero, and the branch conditions. Standalone tests check moves to and from
 * HI and LO, register zero, backward branches, link-only branches and jumps.
 */
#include <gtest/gtest.h>

#include "Encode.h"
#include "TestHost.h"

namespace {

constexpr uint32_t T0 = 8, T1 = 9, T2 = 10, RA = 31;
constexpr uint32_t text = 0x00400000;
// A marker that shows when a trapping instruction did not write its destination.
constexpr uint32_t unchanged = 0xDEADBEEF;

// One instruction with $t0 = rs, $t1 = rt, destination $t2 preset to a marker.
struct AluCase {
    const char* name;
    uint32_t word;
    uint32_t rs, rt;
    uint32_t expected; // $t2 afterwards
    // 12 is the code these tables expect on signed overflow.
    int exception;     // -1 for none
};

class AluInstructions : public ::testing::TestWithParam<AluCase> {};

TEST_P(AluInstructions, ComputeTheirResult)
{
    const AluCase& c = GetParam();
    MachineRig rig;
    rig.machine->gpr[T0] = c.rs;
    rig.machine->gpr[T1] = c.rt;
    rig.machine->gpr[T2] = unchanged;
    rig.place(text, {c.word, enc::nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T2], c.expected) << std::hex << rig.machine->gpr[T2];
    // The rig reports -1 when no exception occurred.
    EXPECT_EQ(rig.host.lastExceptionCode(), c.exception);
}

using namespace enc;

INSTANTIATE_TEST_SUITE_P(
    Register, AluInstructions,
    ::testing::Values(
        AluCase{"add", add(T2, T0, T1), 5, 7, 12, -1},
        AluCase{"addOverflow", add(T2, T0, T1), 0x7FFFFFFF, 1, unchanged, 12},
        AluCase{"addNegativeOverflow", add(T2, T0, T1), 0x80000000, 0xFFFFFFFF, unchanged, 12},
        AluCase{"addu", addu(T2, T0, T1), 0x7FFFFFFF, 1, 0x80000000, -1},
        AluCase{"sub", sub(T2, T0, T1), 5, 7, 0xFFFFFFFE, -1},
        AluCase{"subOverflow", sub(T2, T0, T1), 0x80000000, 1, unchanged, 12},
        AluCase{"subPositiveOverflow", sub(T2, T0, T1), 0x7FFFFFFF, 0xFFFFFFFF, unchanged, 12},
        AluCase{"subu", subu(T2, T0, T1), 0x80000000, 1, 0x7FFFFFFF, -1},
        AluCase{"and", and_(T2, T0, T1), 0xF0F0, 0xFF00, 0xF000, -1},
        AluCase{"or", or_(T2, T0, T1), 0xF0F0, 0xFF00, 0xFFF0, -1},
        AluCase{"xor", xor_(T2, T0, T1), 0xF0F0, 0xFF00, 0x0FF0, -1},
        AluCase{"nor", nor(T2, T0, T1), 0xF0F0, 0xFF00, 0xFFFF000F, -1},
        AluCase{"sltSigned", slt(T2, T0, T1), 0xFFFFFFFF, 1, 1, -1},
        AluCase{"sltuUnsigned", sltu(T2, T0, T1), 0xFFFFFFFF, 1, 0, -1},
        AluCase{"sll", sll(T2, T1, 4), 0, 0x80000001, 0x10, -1},
        AluCase{"srl", srl(T2, T1, 4), 0, 0x80000000, 0x08000000, -1},
        AluCase{"sra", sra(T2, T1, 4), 0, 0x80000000, 0xF8000000, -1},
        AluCase{"sllvBy33", sllv(T2, T1, T0), 33, 3, 6, -1},
        AluCase{"srlv", srlv(T2, T1, T0), 31, 0x80000000, 1, -1},
        AluCase{"srav", srav(T2, T1, T0), 36, 0x80000000, 0xF8000000, -1}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Immediate, AluInstructions,
    ::testing::Values(
        AluCase{"addi", addi(T2, T0, -3), 5, 0, 2, -1},
        AluCase{"addiOverflow", addi(T2, T0, -1), 0x80000000, 0, unchanged, 12},
        AluCase{"addiu", addiu(T2, T0, -1), 0x80000000, 0, 0x7FFFFFFF, -1},
        AluCase{"slti", slti(T2, T0, -1), 0xFFFFFFFE, 0, 1, -1},
        AluCase{"sltiuMinusOne", sltiu(T2, T0, -1), 0xFFFFFFFE, 0, 1, -1},
        AluCase{"sltiuAllOnes", sltiu(T2, T0, -1), 0xFFFFFFFF, 0, 0, -1},
        AluCase{"andiZeroExtends", andi(T2, T0, 0x8001), 0xFFFFFFFF, 0, 0x8001, -1},
        AluCase{"ori", ori(T2, T0, 0x8000), 0x00010000, 0, 0x00018000, -1},
        AluCase{"xori", xori(T2, T0, 0xFFFF), 0x0000FF00, 0, 0x000000FF, -1},
        AluCase{"lui", lui(T2, 0x8001), 0, 0, 0x80010000, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct MulDivCase {
    const char* name;
    uint32_t word;
    uint32_t rs, rt;
    uint32_t hi, lo;
};

class MultiplyDivide : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MultiplyDivide, FillHiAndLo)
{
    const MulDivCase& c = GetParam();
    MachineRig rig;
    rig.machine->gpr[T0] = c.rs;
    rig.machine->gpr[T1] = c.rt;
    // Three steps run the multiply or divide, then mfhi into $t2, then mflo into $11.
    rig.place(text, {c.word, enc::mfhi(T2), enc::mflo(11), enc::nop});
    ASSERT_TRUE(rig.step());
    ASSERT_TRUE(rig.step());
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T2], c.hi);
    EXPECT_EQ(rig.machine->gpr[11], c.lo);
    EXPECT_TRUE(rig.host.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    All, MultiplyDivide,
    ::testing::Values(MulDivCase{"multSigned", mult(T0, T1), 0xFFFFFFFF, 2, 0xFFFFFFFF, 0xFFFFFFFE},
                      MulDivCase{"multuUnsigned", multu(T0, T1), 0xFFFFFFFF, 2, 1, 0xFFFFFFFE},
                      MulDivCase{"divTruncates", div(T0, T1), uint32_t(-7), 2, uint32_t(-1),
                                 uint32_t(-3)},
                      MulDivCase{"divByZero", div(T0, T1), 1234, 0, 1234, 0x7FFFFFFF},
                      MulDivCase{"divuByZero", divu(T0, T1), 0x80000000, 0, 0x80000000,
                                 0x7FFFFFFF},
                      MulDivCase{"divMinByMinusOne", div(T0, T1), 0x80000000, 0xFFFFFFFF, 0,
                                 0x80000000},
                      MulDivCase{"divu", divu(T0, T1), 0xFFFFFFFF, 16, 15, 0x0FFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HiLo, MoveToAndFrom)
{
    MachineRig rig;
    rig.machine->gpr[T0] = 11;
    rig.machine->gpr[T1] = 22;
    rig.place(text, {mthi(T0), mtlo(T1), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->hi, 11u);
    EXPECT_EQ(rig.machine->lo, 22u);
}

TEST(LuiOri, BuildAnyConstant)
{
    MachineRig rig;
    rig.place(text, {lui(T0, 0xDEAD), ori(T0, T0, 0xBEEF), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 0xDEADBEEFu);
}

TEST(RegisterZero, WritesAreUndone)
{
    MachineRig rig;
    // The write to $0 is discarded, so copying from $0 gives 0.
    rig.place(text, {addiu(0, 0, 5), addu(T0, 0, 0), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[0], 0u);
    EXPECT_EQ(rig.machine->gpr[T0], 0u);
}

// Branches: each case sets $t0, runs the branch at text and reports whether
// it jumped to text + 8 (skipping the addiu that marks "not taken").
struct BranchCase {
    const char* name;
    uint32_t word;
    uint32_t t0;
    bool taken;
};

class BranchConditions : public ::testing::TestWithParam<BranchCase> {};

TEST_P(BranchConditions, BranchOnlyWhenTheConditionHolds)
{
    const BranchCase& c = GetParam();
    MachineRig rig;
    rig.machine->gpr[T0] = c.t0;
    rig.machine->gpr[T1] = 5;
    // An offset of 1 targets text + 8. A taken branch skips the addiu entirely, so no delay slot
    // runs.
    rig.place(text, {c.word, addiu(T2, 0, 1), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T2], c.taken ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    All, BranchConditions,
    ::testing::Values(BranchCase{"beqTaken", beq(T0, T1, 1), 5, true},
                      BranchCase{"beqNot", beq(T0, T1, 1), 4, false},
                      BranchCase{"bneTaken", bne(T0, T1, 1), 4, true},
                      BranchCase{"bneNot", bne(T0, T1, 1), 5, false},
                      BranchCase{"blezZero", blez(T0, 1), 0, true},
                      BranchCase{"blezNegative", blez(T0, 1), 0x80000000, true},
                      BranchCase{"blezPositive", blez(T0, 1), 1, false},
                      BranchCase{"bgtzPositive", bgtz(T0, 1), 1, true},
                      BranchCase{"bgtzZero", bgtz(T0, 1), 0, false},
                      BranchCase{"bltzNegative", bltz(T0, 1), 0xFFFFFFFF, true},
                      BranchCase{"bltzZero", bltz(T0, 1), 0, false},
                      BranchCase{"bgezZero", bgez(T0, 1), 0, true},
                      BranchCase{"bgezNegative", bgez(T0, 1), 0x80000000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Branches, BackwardOffset)
{
    MachineRig rig;
    // loop: addiu $t0,$t0,1; bne $t0,$t1,loop (offset -2)
    rig.machine->gpr[T1] = 4;
    // The target is text + 4 + 4 − 8 = text, so the loop runs until $t0 reaches 4.
    rig.place(text, {addiu(T0, T0, 1), bne(T0, T1, -2), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 4u);
}

TEST(Branches, BltzalLinksEvenWhenNotTaken)
{
    MachineRig rig;
    // $0 is not below zero, so the branch is not taken, yet $ra still receives text + 4.
    rig.place(text, {bltzal(0, 5), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[RA], text + 4);
    EXPECT_EQ(rig.machine->pc(), text + 8); // stopped after the break
}

TEST(Branches, BgezalLinksAndBranches)
{
    MachineRig rig;
    // An offset of 2 lands on the break at text + 12.
    rig.place(text, {bgezal(0, 2), nop, nop, break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[RA], text + 4);
    EXPECT_EQ(rig.machine->pc(), text + 16); // stopped after the break
}

TEST(Jumps, JumpKeepsTheTopBitsOfNextPc)
{
    MachineRig rig;
    // The jump field supplies the low 28 bits, and the top 4 bits come from the next PC, which are
    // 0 here.
    rig.place(text, {jmp(0x0FF00000 + 0x40)});
    rig.place(0x0FF00040, {addiu(T0, 0, 1), break_(0)}, false);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 1u);
}

TEST(Jumps, JalrWithTheSameRegisterJumpsToTheOldValue)
{
    MachineRig rig;
    // $t0 becomes 0x00400020. jalr jumps to that old value even though it also writes the link
    // text + 12 into $t0.
    rig.place(text, {lui(T0, 0x0040), ori(T0, T0, 0x0020), jalr(T0, T0)});
    rig.place(text + 0x20, {break_(0)}, false);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->pc(), text + 0x24); // stopped after the break
    EXPECT_EQ(rig.machine->gpr[T0], text + 12);
}

TEST(Jumps, JrToAMisalignedAddressRaisesAndDoesNotJump)
{
    MachineRig rig;
    // text + 0x22 is not word-aligned.
    rig.machine->gpr[T0] = text + 0x22;
    rig.place(text, {jr(T0), addiu(T1, 0, 1), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.host.lastExceptionCode(), 4);
    // The PC is expected at text + 4, not at the misaligned target.
    EXPECT_EQ(rig.machine->pc(), text + 4);
}

} // namespace
