/*
 * Checks numeric local labels such as 1:, referred to as 1b or 1f, which resolve to the nearest
 * definition before or after the reference. Results are read from the object records, prog.sig and
 * the log of a sandboxed run. Each test gets a fresh sandbox built on the rich architecture.
 * Redefining a local label draws no warning, while longer labels behave as ordinary symbols.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

using asmtest::AssemblerSandbox;
using Records = std::vector<std::string>;

namespace {

class LocalLabelTest : public ::testing::Test {
protected:
    AssemblerSandbox sandbox{asmtest::richArchitecture().c_str()};
};

// Jump records hold the target shifted right by two: 0x00400010 >> 2 is 0x100004, giving 08100004.
// The beq at 0x0040000c reaches the label at 0x00400010, so its offset (0x00400010 - 0x00400010) /
// 4 is 0.
TEST_F(LocalLabelTest, NearestDefinitionBackwardAndForward) {
    sandbox.assemble("1:\tjr $ra\n" // 0x00400000
                     "\tj 1f\n"     // to 0x00400010
                     "\tj 1b\n"     // to 0x00400000
                     "\tbeq $0,$0,1f\n"
                     "1:\tbeq $0,$0,1b\n" // the location is past this line: its own label is before
                     "\t.word 1b\n");     // data: the location is not advanced yet
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    EXPECT_EQ(sandbox.lines("prog.obj"), (Records{"03e00008", "08100004", "08100000", "10000000",
                                                  "1000ffff", "*00400014", "00400010"}));
    EXPECT_EQ(sandbox.lines("prog.log").size(), 4u); // no duplicate-label warning
}

TEST_F(LocalLabelTest, NoDefinitionOnThatSideIsAnUndefinedSymbol) {
    sandbox.assemble("\tj 1b\n1:\tjr $ra\n\tj 1f\n");
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 6u);
    // A reference with no definition on its side gets the usual undefined-symbol message, after
    // the four lines that a clean run logs.
    EXPECT_EQ(log[4], "line 1 undefined symbol 1b");
    EXPECT_EQ(log[5], "line 3 undefined symbol 1f");
}

TEST_F(LocalLabelTest, LongerOrNonDigitLabelsAreOrdinarySymbols) {
    sandbox.assemble("1:\tjr $ra\n"
                     "1a:\tjr $ra\n"
                     "123:\tjr $ra\n"
                     "\tj 1b\n" // not hidden by the ordinary symbol 1a
                     "\taddi $t0,$t0,0x1b\n"
                     "123:\tjr $ra\n"
                     "1a:\tjr $ra\n");
    // The j resolves 1b to the 1: at 0x00400000, while 0x1b in addi stays the number 27.
    EXPECT_EQ(sandbox.lines("prog.obj"), (Records{"03e00008", "03e00008", "03e00008", "08100000",
                                                  "2108001b", "03e00008", "03e00008"}));
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 6u);
    // Repeating an ordinary label such as 123 or 1a is only a warning.
    EXPECT_EQ(log[4], "Warning, duplicate label:123 on line 6.");
    EXPECT_EQ(log[5], "Warning, duplicate label:1a on line 7.");
}

TEST_F(LocalLabelTest, DefinitionFollowsDataAlignment) {
    // The .byte fills 0x10010000, and the .word then starts at the next multiple of four,
    // 0x10010004, where 2: is defined. Each starred record carries the address of the data that
    // follows it.
    sandbox.assemble("\t.data\n\t.byte 1\n2:\t.word 5\n\t.word 2b\n");
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (Records{"*10010000", "01", "*10010004", "00000005", "*10010008", "10010004"}));
}

} // namespace
