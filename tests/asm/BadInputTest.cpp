// Inputs a student can throw at the assembler by accident: binary files,
// endless lines, a broken architecture file, outputs that cannot be written,
// a source folder that is gone. Each ends with a clear outcome, never a
// crash or a hang, and the source file is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "AsmTestSupport.h"

namespace {

using asmtest::AssemblerSandbox;

std::string binaryBytes() {
    std::string bytes;
    for (int round = 0; round < 8; ++round)
        for (int c = 0; c < 256; ++c)
            bytes += static_cast<char>(c);
    return bytes;
}

struct BadSource {
    const char* name;
    std::string source;
    const char* signature;     // expected content of prog.sig
    const char* errorContains; // in standard error; empty: nothing expected
};

class BadSources : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSources, EndWithAClearOutcomeAndLeaveTheSourceAlone) {
    const BadSource& bad = GetParam();
    const std::string architecture = asmtest::richArchitecture();
    AssemblerSandbox sandbox(architecture.c_str());
    const asmtest::RunResult result = sandbox.assemble(bad.source);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(sandbox.read("prog.sig"), bad.signature);
    EXPECT_NE(result.errorOutput.find(bad.errorContains), std::string::npos) << result.errorOutput;
    EXPECT_TRUE(sandbox.read("prog.asm") == bad.source) << "the source changed";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BadSources,
    ::testing::Values(BadSource{"BinaryFile", binaryBytes(), "fail\n", "line "},
                      // The rest of an overlong line is dropped; the lines around it count.
                      BadSource{"TenMegabyteLine",
                                "main:\tadd\t$t0,$t1,$t2 " + std::string(10 << 20, 'x') +
                                    "\n\tadd\t$t0,$t0,$t0\n",
                                "\n", ""},
                      BadSource{"TenMegabyteLineOfNothing", std::string(10 << 20, ' ') + "\n", "\n",
                                ""},
                      BadSource{"NulBytesInALine", std::string("main:\tadd\t$t0,\0$t1\n", 19),
                                "fail\n", "line 1"},
                      BadSource{"EmptyFile", "", "\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadInput, TenMegabyteLineAssemblesItsStartAndTheNextLine) {
    const std::string architecture = asmtest::richArchitecture();
    AssemblerSandbox sandbox(architecture.c_str());
    sandbox.assemble("main:\tadd\t$t0,$t1,$t2 " + std::string(10 << 20, 'x') +
                     "\n\tadd\t$t0,$t0,$t0\n");
    const auto object = sandbox.lines("prog.obj");
    EXPECT_EQ(std::count(object.begin(), object.end(), "012a4020"), 1);
    EXPECT_EQ(std::count(object.begin(), object.end(), "01084020"), 1);
}

// An architecture file with lines of 200 characters and a macro of 150 body
// lines: the long lines are cut, the macro keeps its first 99 lines, and
// what the file defines after them still works.
TEST(BadInput, OverlongArchitectureLinesAndMacro) {
    std::string architecture = asmtest::richArchitecture();
    std::string extra = "// " + std::string(197, 'c') + "\n";
    extra += std::string(200, 'F') + " format 6,26\n";
    extra += "big macro rd\n";
    for (int i = 0; i < 150; ++i)
        extra += "\taddu\trd,rd,rd\n";
    extra += "  endmacro\n";
    extra += "after opcode R,0 0 0 0 0 0 0x0d\n";
    extra += "$" + std::string(199, 'q') + " define 7\n";
    // Definitions before the delay-slot section, where the source finds them.
    const std::size_t delaySection = architecture.find("delayslot");
    ASSERT_NE(delaySection, std::string::npos);
    architecture.insert(architecture.rfind('\n', delaySection) + 1, extra);

    AssemblerSandbox sandbox(architecture.c_str());
    const std::string source = "main:\tbig\t$t0\n\tafter\n";
    const asmtest::RunResult result = sandbox.assemble(source);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(sandbox.read("prog.sig"), "\n") << result.errorOutput;
    const auto object = sandbox.lines("prog.obj");
    EXPECT_EQ(std::count(object.begin(), object.end(), "01084021"), 99);
    EXPECT_EQ(std::count(object.begin(), object.end(), "0000000d"), 1);
    EXPECT_EQ(sandbox.read("prog.asm"), source);
}

TEST(BadInput, MissingOrUnreadableArchitectureFile) {
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder named Mips1.adf" : "no Mips1.adf");
        AssemblerSandbox sandbox(nullptr);
        if (folder) std::filesystem::create_directory(sandbox.dir.path() / "Mips1.adf");
        const std::string source = "main:\tadd\t$t0,$t1,$t2\n";
        const asmtest::RunResult result = sandbox.assemble(source);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.errorOutput.find("error opening adf file"), std::string::npos)
            << result.errorOutput;
        EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
        EXPECT_EQ(sandbox.read("prog.asm"), source);
    }
}

// Outputs that cannot be written (a folder stands where the file goes: the
// tests run as root, where read-only permissions do not stop a write).
TEST(BadInput, ObjectFileThatCannotBeWrittenFailsTheBuild) {
    const std::string architecture = asmtest::richArchitecture();
    AssemblerSandbox sandbox(architecture.c_str());
    std::filesystem::create_directory(sandbox.dir.path() / "prog.obj");
    const std::string source = "main:\tadd\t$t0,$t1,$t2\n";
    const asmtest::RunResult result = sandbox.assemble(source);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.errorOutput.find(".obj file failed to open."), std::string::npos);
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    EXPECT_EQ(sandbox.read("prog.asm"), source);
}

TEST(BadInput, SourceFolderThatIsGone) {
    const std::string architecture = asmtest::richArchitecture();
    AssemblerSandbox sandbox(architecture.c_str());
    const asmtest::RunResult result = sandbox.run({"-W", "gone/prog.asm"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.errorOutput.find("Source file failed to open."), std::string::npos)
        << result.errorOutput;
    EXPECT_FALSE(sandbox.dir.exists("gone"));
}

} // namespace
