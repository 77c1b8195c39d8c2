/*
 * Assembles sources with the small architecture and checks the bits each instruction receives.
 * These include register fields, branch offsets counted from the next instruction, immediates cut
 * to their field, offset(base) operands, 26-bit jump targets and a two-byte instruction. Malformed
 * lines are checked through the log, where each error names its line and field, and through
 * prog.sig reading fail.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

using asmtest::AssemblerSandbox;

namespace {

TEST(OpcodeEncoding, FieldsRelativeOperandsAndSizes) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // Addresses run from 0x00400000 in steps of four, so target lands at 0x00400014, the sixth
    // instruction, and mov takes two bytes at 0x0040001c.
    const auto result = sandbox.assemble("main:\tadd $t0,$t1,$t2\n"
                                         "\tbeq $t0,$t1,target\n"
                                         "self:\tbeq $t0,$t0,self\n"
                                         "\taddi $t0,$t0,0x12345\n"
                                         "\tlw $t0,8($sp)\n"
                                         "target:\tlw $t0,($sp)\n"
                                         "\tj main\n"
                                         "\tmov 5\n"
                                         "\tjr $ra\n"
                                         "\tsw $t0,-4($sp)\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    // An empty offset in lw encodes as 0, giving 8fa80000, and -4 becomes fffc in the 16-bit
    // offset field.
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (std::vector<std::string>{
                  "012a4020", // add: rs=9, rt=10, rd=8, funct 0x20
                  "11090003", // (0x00400014 - 0x00400008) / 4 = 3
                  "1108ffff", // a branch to itself: -1 within 16 bits
                  "21082345", // 0x12345 cut to its 16-bit field
                  "8fa80008",
                  "8fa80000",
                  "08100000", // 0x00400000 >> 2 in 26 bits
                  "7f05",     // a 16-bit instruction: 4 hex digits
                  "03e00008", // placed right after it, at 0x0040001e
                  "afa8fffc",
              }));
    const auto listing = sandbox.lines("prog.lst");
    ASSERT_GE(listing.size(), 10u);
    EXPECT_EQ(listing[0], "    1 00400000 012a4020\tmain:\tadd $t0,$t1,$t2");
    EXPECT_EQ(listing[7], "    8 0040001c 7f05\t\tmov 5");
    EXPECT_EQ(listing[8], "    9 0040001e 03e00008\t\tjr $ra");
}

TEST(OpcodeEncoding, WrongSeparatorIsASyntaxErrorOnField3) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // Each line has a wrong separator: ( where a comma belongs, then a comma where ) belongs. The
    // reported character is one past the zero-based index of that separator in the operand field,
    // so '(' at index 7 gives 8 and ',' at index 9 gives 10.
    sandbox.assemble("\tadd $t0,$t1($t2\n\tlw $t0,8($sp,\n");
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "line 1 field 3 Syntax error at character 8 - expected: ,");
    EXPECT_EQ(log[5], "line 2 field 3 Syntax error at character 10 - expected: )");
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
}

TEST(OpcodeEncoding, UnknownKeyIsAnUndefinedOperation) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // Too few operands, an unknown mnemonic and a register where j expects an address all form
    // keys with no encoding, so every line is reported at field 2.
    const auto result = sandbox.assemble("\tadd $t0,$t1\n\tfoo\n\tj $t0,1\n");
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 7u);
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(log[static_cast<std::size_t>(3 + line)],
                  "line " + std::to_string(line) +
                      " undefined opcode or wrong number or type of operands at character 0 in "
                      "field 2");
    // The first of these errors is also echoed on standard error.
    EXPECT_NE(result.errorOutput.find(log[4] + "\n"), std::string::npos);
}

TEST(OpcodeEncoding, UndefinedSymbolIsReportedInTheSecondPass) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // Both errors are logged only in the second pass, one log line each after the four that a
    // clean run writes.
    sandbox.assemble("\tbeq $t0,$t1,nowhere\n\taddi $t0,$t0,8/0\n");
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "line 1 undefined symbol nowhere");
    EXPECT_EQ(log[5], "line 2 division by zero");
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
}

} // namespace
