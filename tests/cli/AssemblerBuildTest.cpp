/*
 * Tests AssemblerBuild, which runs an external assembler on a source file and judges the build by
 * the assembler's exit code, log and signature. derivedPath swaps a path's extension,
 * findAssembler looks for an executable Assembler relative to the running program, and build runs
 * a given program and returns a Result, with the object path on success and messages on failure.
 * Each test works in its own QTemporaryDir, so the cases never see each other's files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "AssemblerBuild.h"

namespace {

// An ASSERT failing here returns only from this helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(AssemblerBuild, DerivedPathsReplaceOnlyTheFileExtension) {
    EXPECT_EQ(AssemblerBuild::derivedPath("/a/prog.asm", "obj"), "/a/prog.obj");
    EXPECT_EQ(AssemblerBuild::derivedPath("/a/prog.s", "log"), "/a/prog.log");
    // The dot in the folder name is left alone; only the last component's extension changes.
    EXPECT_EQ(AssemblerBuild::derivedPath("/x.asm/prog.asm", "sig"), "/x.asm/prog.sig");
}

TEST(AssemblerBuild, FindsTheAssemblerThreeFoldersUpFromTheProgram) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("Velmar2/gui/bin"));
    ASSERT_TRUE(QDir(root.path()).mkpath("Velmar2/asm"));
    const QString program = root.path() + "/Velmar2/gui/bin/velmar-run";
    const QString assembler = root.path() + "/Velmar2/asm/Assembler";
    // With no Assembler beside the program, the result is the fixed install path if that exists on
    // this machine, otherwise empty.
    EXPECT_EQ(AssemblerBuild::findAssembler(program),
              QFileInfo::exists("/opt/Velmar2/asm/Assembler") ? "/opt/Velmar2/asm/Assembler"
                                                              : QString());
    writeFile(assembler, "#!/bin/sh\n");
    // Not executable yet: not an assembler.
    EXPECT_NE(AssemblerBuild::findAssembler(program), assembler);
    // Adding only the owner's execute bit is enough for the file to be found. The expected path is
    // compared in cleaned form.
    QFile::setPermissions(assembler, QFile::permissions(assembler) | QFile::ExeOwner);
    EXPECT_EQ(AssemblerBuild::findAssembler(program), QDir::cleanPath(assembler));
}

// Each way a build can fail, judged by the exit code, the log and the
// signature a stand-in assembler leaves, with the signature always deleted.
TEST(AssemblerBuild, SuccessNeedsExitZeroAFourLineLogAndASignatureOtherThanFail) {
    struct Case {
        const char* name;
        int exitCode;
        const char* log;
        const char* signature; // nullptr: none written
        bool built;
    };
    const Case cases[] = {
        {"clean", 0, "1\n2\n3\n4\n", "\n", true},
        {"nonzero exit", 1, "1\n2\n3\n4\n", "\n", false},
        {"five-line log", 0, "1\n2\n3\n4\nline 3 error\n", "\n", false},
        {"failed signature", 0, "1\n2\n3\n4\n", "fail\n", false},
        {"no signature", 0, "1\n2\n3\n4\n", nullptr, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString source = dir.path() + "/prog.asm";
        writeFile(source, "\t.text\nmain:\n");
        const QString fake = dir.path() + "/fake-assembler";
        // The script reads the source from its second argument and strips .asm to write the log
        // and signature beside it.
        QByteArray script =
            "#!/bin/sh\nbase=\"${2%.asm}\"\nprintf '" + QByteArray(c.log) + "' > \"$base.log\"\n";
        if (c.signature) script += "printf '" + QByteArray(c.signature) + "' > \"$base.sig\"\n";
        script += "exit " + QByteArray::number(c.exitCode) + "\n";
        writeFile(fake, script);
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);

        AssemblerBuild build;
        const auto result = build.build(fake, source);
        EXPECT_EQ(result == AssemblerBuild::Result::Built, c.built) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/prog.sig")) << c.name;
        if (c.built) {
            EXPECT_EQ(build.objectPath(), dir.path() + "/prog.obj");
        } else {
            EXPECT_FALSE(build.messages().isEmpty()) << c.name;
        }
    }
}

TEST(AssemblerBuild, AProgramThatCannotStartIsReported) {
    QTemporaryDir dir;
    AssemblerBuild build;
    // A program path that does not exist gives AssemblerMissing rather than an ordinary failed
    // build.
    EXPECT_EQ(build.build(dir.path() + "/no-such-assembler", dir.path() + "/p.asm"),
              AssemblerBuild::Result::AssemblerMissing);
    EXPECT_TRUE(build.messages().startsWith("Failed to launch the assembler at "));
}

} // namespace
