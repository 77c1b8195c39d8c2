/*
 * End-to-end tests that run a copy of the built assembler in a temporary folder, then check its
 * exit code, its standard error and the files it writes beside the source, named after it: .log,
 * .sig, .obj and .lst. Each log starts with a banner line followed by the program name and its
 * arguments, one per line. The .sig file holds a blank line after a clean build and fail
 * otherwise. The exit code is expected to be 0 even when the build fails; it is 1 only when no
 * source argument is given.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

using asmtest::AssemblerSandbox;

namespace {

// Encodes to 012a4020, which is 9<<21 | 10<<16 | 8<<11 | 0x20 for rs $t1, rt $t2 and rd $t0; jr
// $ra is 31<<21 | 8 = 03e00008.
const char* const cleanSource = "main:\tadd $t0,$t1,$t2\n\tjr $ra\n";
const char* const errorSource = "main:\tadd $t0,$t1,$t2\n\tbogus $t0\n\tjr $ra\n";

TEST(AssemblerRun, CleanSourceGivesFourLineLogAndEmptySignature) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    const auto result = sandbox.assemble(cleanSource);
    EXPECT_EQ(result.exitCode, 0);
    // Four log lines: the banner, the program path, -W and the source name.
    EXPECT_EQ(sandbox.read("prog.log"), "Rori Zudidazuv Azo 3.0\n./Assembler\n-W\nprog.asm\n");
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    EXPECT_FALSE(sandbox.dir.exists("progb.sig"));
    EXPECT_EQ(sandbox.read("prog.obj"), "012a4020\n03e00008\n");
    // Standard error starts with the same four lines and a blank line, and -W keeps the
    // press-enter prompt away.
    EXPECT_EQ(result.errorOutput.rfind("Rori Zudidazuv Azo 3.0\n./Assembler\n-W\nprog.asm\n\n", 0),
              0u);
    EXPECT_EQ(result.errorOutput.find("press enter"), std::string::npos);
}

TEST(AssemblerRun, OneErrorLeavesListingAndObjectEmptyAndSignatureFail) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    const auto result = sandbox.assemble(errorSource);
    EXPECT_EQ(result.exitCode, 0);
    // An error still creates .lst and .obj, but leaves them empty.
    EXPECT_TRUE(sandbox.dir.exists("prog.lst"));
    EXPECT_TRUE(sandbox.dir.exists("prog.obj"));
    EXPECT_EQ(sandbox.read("prog.lst"), "");
    EXPECT_EQ(sandbox.read("prog.obj"), "");
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[4], "line 2 undefined opcode or wrong number or type of operands at character 0 "
                      "in field 2");
}

TEST(AssemblerRun, DuplicateLabelIsAWarningThatLengthensTheLog) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    std::string source = "loop:\tjr $ra\n";
    for (int i = 2; i < 12; ++i)
        source += "\n";
    source += "loop:\tj loop\n";
    sandbox.assemble(source);
    EXPECT_EQ(sandbox.read("prog.log"), "Rori Zudidazuv Azo 3.0\n./Assembler\n-W\nprog.asm\n"
                                        "Warning, duplicate label:loop on line 12.\n");
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    // The first definition stays: j loop goes to 0x00400000.
    EXPECT_EQ(sandbox.lines("prog.obj").back(), "08100000");
}

TEST(AssemblerRun, OldSignatureIsReplacedNotAppended) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // A stale two-line signature must be gone after the next run.
    sandbox.dir.write("prog.sig", "stale\nfail\n");
    sandbox.assemble(cleanSource);
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    sandbox.assemble(errorSource);
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    sandbox.assemble(cleanSource);
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    EXPECT_FALSE(sandbox.dir.exists("progb.sig"));
}

TEST(AssemblerRun, WaitOptionInAnyCaseAndPosition) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    sandbox.dir.write("prog.asm", errorSource);
    // Each of these counts as the wait option: in either case, before or after the source, or with
    // letters after the W.
    const std::vector<std::vector<std::string>> quiet = {{"-w", "prog.asm"},
                                                         {"prog.asm", "-W"},
                                                         {"-x", "-wait", "prog.asm"},
                                                         {"prog.asm", "extra", "-Wx"}};
    for (const auto& arguments : quiet) {
        const auto result = sandbox.run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.errorOutput.find("press enter to exit"), std::string::npos)
            << arguments[0];
        EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    }
    // Without the option the prompt appears, and the empty input ends the wait, so the run still
    // exits with 0.
    const auto waiting = sandbox.run({"-x", "prog.asm"});
    EXPECT_NE(waiting.errorOutput.find("press enter to exit\n"), std::string::npos);
    EXPECT_EQ(waiting.exitCode, 0);
}

TEST(AssemblerRun, ArgumentsAreEchoedAndAtMostFourAreLookedAt) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    sandbox.dir.write("prog.asm", cleanSource);
    // prog.asm is the fifth argument, past the four that are looked at.
    sandbox.run({"-a", "-b", "-W", "-c", "prog.asm"});
    // The source came fifth after the program name, so it was never seen.
    EXPECT_FALSE(sandbox.dir.exists("prog.log"));
    const auto result = sandbox.run({"-a", "-W", "prog.asm", "ignored", "dropped"});
    EXPECT_EQ(result.exitCode, 0);
    // The log echoes the program and its first four arguments; dropped is not shown.
    EXPECT_EQ(sandbox.read("prog.log"),
              "Rori Zudidazuv Azo 3.0\n./Assembler\n-a\n-W\nprog.asm\nignored\n");
}

TEST(AssemblerRun, NoSourceArgumentExitsWithOne) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    const auto result = sandbox.run({"-W"});
    // The only tested case that exits with 1.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorOutput.find("This assembler requires a source parameter.\n"),
              std::string::npos);
}

TEST(AssemblerRun, MissingSourceFailsInTheFirstPass) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    const auto result = sandbox.run({"-W", "absent.asm"});
    EXPECT_EQ(result.exitCode, 0);
    // The log adds the failure message and the source name as given.
    EXPECT_EQ(sandbox.read("absent.log"), "Rori Zudidazuv Azo 3.0\n./Assembler\n-W\nabsent.asm\n"
                                          "Source file failed to open.\nabsent.asm\n");
    EXPECT_EQ(sandbox.read("absent.sig"), "fail\n");
    EXPECT_EQ(sandbox.read("absent.obj"), "");
}

TEST(AssemblerRun, FolderAsSourceIsASourceThatFailsToOpen) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // A folder named dir.asm fails to open just like a missing file.
    std::filesystem::create_directory(sandbox.dir.path() / "dir.asm");
    sandbox.run({"-W", "dir.asm"});
    EXPECT_NE(sandbox.read("dir.log").find("Source file failed to open.\ndir.asm\n"),
              std::string::npos);
    EXPECT_EQ(sandbox.read("dir.sig"), "fail\n");
}

TEST(AssemblerRun, MissingLocationCounterStopsWithAMessage) {
    // This architecture defines no PC symbol.
    AssemblerSandbox sandbox("R format 32\nnop opcode R,0 0\n");
    const auto result = sandbox.assemble("\tnop\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(sandbox.read("prog.log").find("does not define the location counter PC"),
              std::string::npos);
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    EXPECT_EQ(sandbox.read("prog.obj"), "");
}

TEST(AssemblerRun, SourceNamesAndFolders) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    std::filesystem::create_directory(sandbox.dir.path() / "work");
    // No extension: prog.asm is read.
    sandbox.dir.write("work/prog.asm", cleanSource);
    sandbox.run({"-W", "work/prog"});
    EXPECT_EQ(sandbox.read("work/prog.sig"), "\n");
    EXPECT_EQ(sandbox.read("work/prog.obj"), "012a4020\n03e00008\n");
    // A four-letter extension is not replaced: x.text reads x.text.asm.
    sandbox.dir.write("work/x.text.asm", cleanSource);
    // A backslash also works as the folder separator.
    sandbox.run({"-W", "work\\x.text"});
    EXPECT_EQ(sandbox.read("work/x.text.sig"), "\n");
    // A .s source without a .asm beside it is read as given.
    sandbox.dir.write("work/other.s", "\tjr $ra\n");
    sandbox.run({"-W", "work/other.s"});
    EXPECT_EQ(sandbox.read("work/other.obj"), "03e00008\n");
    EXPECT_EQ(sandbox.read("work/other.sig"), "\n");
    // With a .asm beside it, the .asm wins.
    sandbox.dir.write("work/prog.s", "\tjr $ra\n");
    sandbox.run({"-W", "work/prog.s"});
    EXPECT_EQ(sandbox.read("work/prog.obj"), "012a4020\n03e00008\n");
}

TEST(AssemblerRun, ArchitectureIsFoundBesideTheProgramFromAnyFolder) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    asmtest::TempDir elsewhere;
    elsewhere.write("prog.asm", cleanSource);
    const std::string bin = sandbox.dir.path().string();
    // Once through a path, once as a bare name found on PATH (/proc/self/exe).
    for (const std::string& program : {bin + "/Assembler", std::string("Assembler")}) {
        // The sandbox folder goes first on PATH, so the bare name finds the copy.
        const std::string command = "cd '" + elsewhere.path().string() + "' && PATH='" + bin +
                                    "':\"$PATH\" " + program +
                                    " -W prog.asm </dev/null >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(elsewhere.read("prog.sig"), "\n") << program;
        EXPECT_EQ(elsewhere.read("prog.obj"), "012a4020\n03e00008\n");
    }
}

TEST(AssemblerRun, FailedObjectWritesAreStreamErrors) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Writes to /dev/full always fail, so through the symlink prog.obj opens but every write to it
    // fails.
    std::filesystem::create_symlink("/dev/full", sandbox.dir.path() / "prog.obj");
    sandbox.assemble(cleanSource);
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 5u);
    // The fifth log line counts the failed stream.
    EXPECT_EQ(log[4], "1 Stream error(s) present.");
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
}

TEST(AssemblerRun, UnwritableObjectFileFailsTheBuild) {
    AssemblerSandbox sandbox(asmtest::smallArchitecture);
    // A folder named prog.obj cannot be opened as a file.
    std::filesystem::create_directory(sandbox.dir.path() / "prog.obj");
    const auto result = sandbox.assemble(cleanSource);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.errorOutput.find(".obj file failed to open.\n"), std::string::npos);
    EXPECT_EQ(sandbox.lines("prog.log").back(), ".obj file failed to open.");
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
}

TEST(AssemblerRun, OperandsWithBlanksAfterCommas) {
    AssemblerSandbox sandbox(asmtest::richArchitecture().c_str());
    sandbox.assemble(
        "\tadd $t0, $t1, $t2\n\tlw $t0, 8($sp)\n\tli $t0, 5\n\tbeq $t0,\t$t1,   x\nx:\n");
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    // lw $t0,8($sp) is 0x23<<26 | 29<<21 | 8<<16 | 8 = 8fa80008, and li $t0,5 comes out as the
    // single ori word 34080005.
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (std::vector<std::string>{"012a4020", "8fa80008", "34080005", "11090000"}));
    const auto listing = sandbox.lines("prog.lst");
    // A listing line holds the line number in five columns, then the address and the word, two
    // tabs, and the source text as written, blanks kept.
    EXPECT_EQ(listing[0], "    1 00400000 012a4020\t\tadd $t0, $t1, $t2");
    EXPECT_EQ(listing[4], "    4 0040000c 11090000\t\tbeq $t0,\t$t1,   x");
}

TEST(AssemblerRun, AnOperandFieldEndingInACommaGoesOnInTheNextField) {
    AssemblerSandbox sandbox(asmtest::richArchitecture().c_str());
    // Directives are found whatever their operands; their lists go on all the same.
    sandbox.assemble("\t.data\n\t.word 1, 2,3, 4\n\t.byte 5, 6\n\t.asciiz \"a\", \"b\"\n");
    // .byte 5, 6 shares one line as 0605, and .asciiz "a", "b" gives 00620061, each string with
    // its own NUL.
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (std::vector<std::string>{"*10010000", "*10010000", "00000001", "00000002",
                                        "00000003", "00000004", "0605", "00620061"}));
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    // An instruction whose first operand alone would name another entry
    // ("jr $t0") is read whole, and reported when the whole is undefined.
    sandbox.assemble("\tjr $t0, $t1\n");
    EXPECT_EQ(
        sandbox.lines("prog.log").back(),
        "line 1 undefined opcode or wrong number or type of operands at character 0 in field 2");
    // Joining only goes on while a field ends in a comma.
    sandbox.assemble("\tadd $t0, $t1 $t2\n");
    EXPECT_EQ(
        sandbox.lines("prog.log").back(),
        "line 1 undefined opcode or wrong number or type of operands at character 0 in field 2");
}

} // namespace
