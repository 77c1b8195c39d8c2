/*
 * Assembles small sources in a sandbox and compares the listing file prog.lst with the expected
 * text. Each listing line holds a five-wide line number and a blank, then either the address and
 * code or eighteen blanks, then the source text. The tests cover blank and comment lines, a
 * carriage return, a missing final newline, overlong text and line numbers of six digits.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

using asmtest::AssemblerSandbox;

namespace {

// Stands in for the address and code columns on lines that produce no code.
const std::string blanks18(18, ' ');

TEST(ListingFile, ColumnsAndFillers) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    std::string source = "# only a comment\n"
                         "\n"
                         "label:\n"
                         "\tadd $t0,$t1,$t2\t# tab kept\n"
                         "\tjr $ra\r\n";
    for (int i = 6; i <= 11; ++i)
        source += "\n";
    source += "last:\tjr $ra"; // no newline at the end of the file
    sandbox.assemble(source);
    const std::string text = sandbox.read("prog.lst");
    EXPECT_EQ(text, "    1 " + blanks18 + "# only a comment\n" + "    2 " + blanks18 + "\n" +
                        "    3 " + blanks18 + "label:\n" +
                        "    4 00400000 012a4020\t\tadd $t0,$t1,$t2\t# tab kept\n" +
                        "    5 00400004 03e00008\t\tjr $ra \n" + "    6 " + blanks18 + "\n" +
                        "    7 " + blanks18 + "\n" + "    8 " + blanks18 + "\n" + "    9 " +
                        blanks18 + "\n" + "   10 " + blanks18 + "\n" + "   11 " + blanks18 + "\n" +
                        "   12 00400008 03e00008\tlast:\tjr $ra\n" + std::string(17, ' ') + "\t");
}

TEST(ListingFile, OverlongSourceLinesAreCutAt159Characters) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    const std::string longLine = "\tjr $ra #" + std::string(300, 'x');
    sandbox.assemble(longLine + "\n\tjr $ra\n");
    const auto listing = sandbox.lines("prog.lst");
    ASSERT_EQ(listing.size(), 3u);
    // Only the first 159 characters of text reach the listing, yet both instructions are still
    // assembled, as the two object records show.
    EXPECT_EQ(listing[0], "    1 00400000 03e00008\t" + longLine.substr(0, 159));
    EXPECT_EQ(listing[1], "    2 00400004 03e00008\t\tjr $ra");
    EXPECT_EQ(sandbox.lines("prog.obj").size(), 2u);
}

TEST(ListingFile, WideLineNumbersKeepTheirBlank) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    std::string source;
    for (int i = 0; i < 100000; ++i)
        source += "\n";
    source += "\tjr $ra\n";
    sandbox.assemble(source);
    const auto listing = sandbox.lines("prog.lst");
    // There are 100001 source lines plus one last line, the same trailing filler that
    // ColumnsAndFillers ends with.
    ASSERT_EQ(listing.size(), 100002u);
    EXPECT_EQ(listing[99998], "99999 " + blanks18);
    // Six digits overflow the five-wide column, but the blank after the number remains.
    EXPECT_EQ(listing[100000], "100001 00400000 03e00008\t\tjr $ra");
}

} // namespace
