// velmar-run end to end: the real program, built and run as a child process
// with its stdin fed and its stdout, stderr, exit status and --json read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "ExitStatus.h"

namespace {

// Each wait on a child, whether for it to finish or for more output, gives up after this many
// milliseconds.
constexpr int runTimeoutMs = 60000;

struct Result {
    // Holds the exit code, or -1 when the child did not exit normally.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class VelmarRunTest : public ::testing::Test {
protected:
    // Writes into the test's temporary folder and returns the full path for use as an argument.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // The child runs inside the temporary folder, so its outputs land there. All input is written
    // at once and the channel is closed, so a program reading past it meets end of input. Output
    // is collected only after the child ends. program defaults to the built runner and is replaced
    // to run a copy.
    Result run(const QStringList& arguments, const QByteArray& input = {},
               const QString& program = VELMAR_RUN) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(program, arguments);
        EXPECT_TRUE(child.waitForStarted());
        child.write(input);
        child.closeWriteChannel();
        EXPECT_TRUE(child.waitForFinished(runTimeoutMs)) << arguments.join(' ').toStdString();
        Result result;
        result.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        result.out = child.readAllStandardOutput();
        result.err = child.readAllStandardError();
        return result;
    }

    // Assembles and runs a program given as text.
    Result runSource(const QByteArray& source, const QByteArray& input = {},
                     QStringList options = {}) {
        // The source is always prog.asm, so the assembler's outputs are prog.* in the temporary
        // folder; the path comes after any options.
        options << write("prog.asm", source);
        return run(options, input);
    }

    QJsonObject json(const QString& name = "report.json") {
        QFile file(dir.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // A missing or malformed report gives an empty object, so the field checks fail instead of
        // reading garbage.
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QString jsonPath() const { return dir.path() + "/report.json"; }

    QTemporaryDir dir;
};

TEST_F(VelmarRunTest, PrintsToStdoutAndEndsWithStatusZero) {
    // Services 4, 1 and 11 print a string, an integer and a character. The program ends by
    // returning through jr $ra rather than by an exit service.
    const Result r = runSource("\t.data\nmsg:\t.asciiz \"Hello\\tworld\\n\"\n"
                               "\t.text\n\t.globl main\nmain:\n"
                               "\tli $v0, 4\n\tla $a0, msg\n\tsyscall\n"
                               "\tli $a0, -42\n\tli $v0, 1\n\tsyscall\n"
                               "\tli $a0, 'x\n\tli $v0, 11\n\tsyscall\n"
                               "\tjr $ra\n");
    EXPECT_EQ(r.status, ExitSuccess);
    EXPECT_EQ(r.out, "Hello\tworld\n-42x");
    EXPECT_EQ(r.err, "");
    // The signature is the runner's to delete; the other outputs stay.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/prog.sig"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/prog.lst"));
}

TEST_F(VelmarRunTest, ExitWithValueGivesTheLowEightBitsOfA0) {
    // The status is the value's low byte, read as unsigned: 300 - 256 = 44, and -1 gives 255. The
    // report keeps the full value.
    const std::pair<int, int> cases[] = {{0, 0}, {7, 7}, {300, 44}, {-1, 255}};
    for (const auto& [value, status] : cases) {
        // Service 17 exits with $a0; the print-integer after it must never run.
        const Result r = runSource("\t.text\nmain:\n\tli $a0, " + QByteArray::number(value) +
                                       "\n\tli $v0, 17\n\tsyscall\n\tli $v0, 1\n\tsyscall\n",
                                   {}, {"--json", jsonPath()});
        EXPECT_EQ(r.status, status) << value;
        EXPECT_EQ(r.out, "") << value; // nothing after the exit runs
        const QJsonObject report = json();
        EXPECT_EQ(report["reason"].toString(), "exit-with-value");
        EXPECT_EQ(report["exitValue"].toInt(), value);
        EXPECT_EQ(report["exitStatus"].toInt(), status);
    }
}

TEST_F(VelmarRunTest, ReadServicesTakeLinesAndBytesFromStdin) {
    // The word after the buffer puts its page into memory: the read-string
    // service writes only into pages the program has.
    const QByteArray source = "\t.data\nbuf:\t.space 8\n\t.word 0\n\t.text\nmain:\n"
                              "\tli $v0, 5\n\tsyscall\n\tmove $s0, $v0\n"
                              "\tli $v0, 5\n\tsyscall\n\taddu $a0, $s0, $v0\n"
                              "\tli $v0, 1\n\tsyscall\n"
                              "\tla $a0, buf\n\tli $a1, 5\n\tli $v0, 8\n\tsyscall\n"
                              "\tmove $s1, $v0\n"
                              "\tli $a0, '[\n\tli $v0, 11\n\tsyscall\n"
                              "\tla $a0, buf\n\tli $v0, 4\n\tsyscall\n"
                              "\tli $a0, ']\n\tli $v0, 11\n\tsyscall\n"
                              "\tmove $a0, $s1\n\tli $v0, 1\n\tsyscall\n"
                              "\tli $v0, 12\n\tsyscall\n\tmove $a0, $v0\n\tli $v0, 1\n\tsyscall\n"
                              "\tli $v0, 12\n\tsyscall\n\tmove $a0, $v0\n\tli $v0, 1\n\tsyscall\n"
                              "\tli $v0, 10\n\tsyscall\n";
    struct Case {
        const char* name;
        QByteArray input;
        QByteArray output;
    };
    // Tracing "full input": 40 + 0x10 = 56. Reading a string with $a1 = 5 stores abcd and returns
    // 4. The read-characters then get 'A' (65) and the newline (10). With CRLF input, the string
    // is just ab, returning 2, then 'Z' (90) and -1 at end of input.
    const Case cases[] = {
        // A line longer than the buffer is cut and its rest dropped; read
        // character takes raw bytes, the line end included.
        {"full input", "40\n0x10\nabcdefgh\nA\n", "56[abcd]46510"},
        {"carriage returns", "1\r\n2\r\nab\r\nZ", "3[ab]290-1"},
        // At the end of input lines are empty and characters are -1.
        {"end of input", "5\n", "5[]0-1-1"},
        {"nothing at all", "", "0[]0-1-1"},
    };
    for (const Case& c : cases) {
        const Result r = runSource(source, c.input);
        EXPECT_EQ(r.status, ExitSuccess) << c.name;
        EXPECT_EQ(r.out, c.output) << c.name;
    }
}

// Stdout is read while the program is blocked in read-integer, so the prompt must already be
// flushed before the input 17 is sent.
TEST_F(VelmarRunTest, APromptIsOnStdoutBeforeTheProgramWaitsForInput) {
    const QString source = write("ask.asm", "\t.data\nq:\t.asciiz \"Number? \"\n\t.text\nmain:\n"
                                            "\tla $a0, q\n\tli $v0, 4\n\tsyscall\n"
                                            "\tli $v0, 5\n\tsyscall\n\tmove $a0, $v0\n"
                                            "\tli $v0, 1\n\tsyscall\n\tjr $ra\n");
    QProcess child;
    child.start(VELMAR_RUN, {source});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray seen;
    // waitForReadyRead returns false on timeout, which ends the loop with whatever was seen, and
    // the next check fails.
    while (!seen.contains("Number? ") && child.waitForReadyRead(runTimeoutMs))
        seen += child.readAllStandardOutput();
    EXPECT_EQ(seen, "Number? ");
    child.write("17\n");
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(runTimeoutMs));
    EXPECT_EQ(child.readAllStandardOutput(), "17");
    EXPECT_EQ(child.exitCode(), ExitSuccess);
}

TEST_F(VelmarRunTest, ExceptionsAndFatalErrorsStopWithTheWindowsMessage) {
    struct Case {
        const char* name;
        QByteArray code;
        QByteArray message;
        uint32_t pc;
    };
    // These are the standard MIPS cause codes: 4 for an address error on load, 12 for overflow, 9
    // for break. li of 0x7fffffff takes two instructions, so that case's addi is at 0x00400008.
    // The jump case stops at its target 0x00500000.
    const Case cases[] = {
        {"misaligned load", "\tnop\n\tlw $t0, 1($zero)\n", "Error: Exception #4 at PC 0x00400004",
         0x00400004},
        {"overflow", "\tli $t0, 0x7fffffff\n\taddi $t0, $t0, 1\n",
         "Error: Exception #12 at PC 0x00400008", 0x00400008},
        {"break", "\tbreak 3\n", "Error: Exception #9 at PC 0x00400000", 0x00400000},
        {"read string with size 0", "\tli $a1, 0\n\tli $v0, 8\n\tsyscall\n",
         "Error: Illegal Parameter at PC 0x00400008", 0x00400008},
        {"printing from unmapped memory", "\tli $a0, 0x20000000\n\tli $v0, 4\n\tsyscall\n",
         "Error: Attempted Access to Uninitialized Memory at PC 0x00400008", 0x00400008},
        {"jump into nowhere", "\tj 0x00500000\n",
         "Error: Attempted Access to Uninitialized Memory at PC 0x00500000", 0x00500000},
    };
    for (const Case& c : cases) {
        // A print of 1 follows each case, so empty stdout proves that execution stopped at the
        // fault.
        const Result r = runSource("\t.text\nmain:\n" + c.code +
                                       "\tli $a0, 1\n\tli $v0, 1\n"
                                       "\tsyscall\n\tjr $ra\n",
                                   {}, {"--json", jsonPath()});
        EXPECT_EQ(r.status, ExitStoppedByError) << c.name;
        EXPECT_TRUE(r.err.startsWith(c.message)) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "") << c.name; // the program went no further
        const QJsonObject report = json();
        EXPECT_EQ(report["reason"].toString(), "error") << c.name;
        EXPECT_EQ(report["pc"].toVariant().toUInt(), c.pc) << c.name;
    }
}

TEST_F(VelmarRunTest, AFailedFileOpenIsAWarningAndTheProgramGoesOn) {
    // Service 13 opens a file and returns -1 here, which the program prints. The message goes to
    // stderr and the status stays success.
    const Result r = runSource("\t.data\nname:\t.asciiz \"no-such-file.txt\"\n\t.text\nmain:\n"
                               "\tla $a0, name\n\tli $a1, 0\n\tli $v0, 13\n\tsyscall\n"
                               "\tmove $a0, $v0\n\tli $v0, 1\n\tsyscall\n\tjr $ra\n");
    EXPECT_EQ(r.status, ExitSuccess);
    EXPECT_EQ(r.out, "-1");
    EXPECT_TRUE(r.err.startsWith("Error: File failed to open at PC ")) << r.err.toStdString();
}

TEST_F(VelmarRunTest, StepLimitStopsAnEndlessLoopAfterExactlyNInstructions) {
    // addiu and b alternate, starting with addiu. In 100001 steps, addiu runs on the odd steps,
    // 50001 times, so $t0 is 50001. The next instruction is b at 0x00400004.
    const Result r = runSource("\t.text\nmain:\nloop:\taddiu $t0, $t0, 1\n\tb loop\n", {},
                               {"--max-steps", "100001", "--json", jsonPath()});
    EXPECT_EQ(r.status, ExitStepLimit);
    EXPECT_TRUE(r.err.contains("Step limit of 100001 instructions reached"));
    const QJsonObject report = json();
    EXPECT_EQ(report["reason"].toString(), "step-limit");
    EXPECT_EQ(report["instructions"].toInt(), 100001);
    EXPECT_EQ(report["gpr"].toArray()[8].toInt(), 50001); // $t0
    EXPECT_EQ(report["pc"].toInt(), 0x00400004);

    // A program that ends within the limit is not stopped by it.
    const Result ends = runSource("\t.text\nmain:\n\tnop\n\tjr $ra\n", {}, {"--max-steps", "3"});
    EXPECT_EQ(ends.status, ExitSuccess);
}

TEST_F(VelmarRunTest, JsonHoldsTheFinalMachineState) {
    // Counting instructions: li -6, li 7 and mult are one each; lwc1 from half is two; li
    // 0x12345678 is two; li 10 and syscall are one each, giving 9. The SYSCALL is therefore at
    // 0x00400000 + 8 * 4 = 0x00400020. -6 * 7 = -42 leaves lo 0xFFFFFFD6 and hi all ones.
    const Result r = runSource("\t.data\nhalf:\t.float 0.5\n\t.text\nmain:\n"
                               "\tli $t0, -6\n\tli $t1, 7\n\tmult $t0, $t1\n"
                               "\tlwc1 $f2, half\n\tli $s7, 0x12345678\n"
                               "\tli $v0, 10\n\tsyscall\n",
                               {}, {"--json", jsonPath(), "--stats"});
    EXPECT_EQ(r.status, ExitSuccess);
    EXPECT_TRUE(r.err.contains(" instructions in ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("instructions/s"));
    const QJsonObject report = json();
    EXPECT_EQ(report["reason"].toString(), "exit");
    EXPECT_TRUE(report["exitValue"].isNull());
    EXPECT_EQ(report["exitStatus"].toInt(), 0);
    const QJsonArray gpr = report["gpr"].toArray();
    ASSERT_EQ(gpr.size(), 32);
    EXPECT_EQ(gpr[8].toVariant().toUInt(), uint32_t(-6));
    EXPECT_EQ(gpr[23].toInt(), 0x12345678);
    EXPECT_EQ(gpr[29].toInt(), 0x7FFFEFF0); // $sp as the loader left it
    EXPECT_EQ(report["lo"].toVariant().toUInt(), uint32_t(-42));
    EXPECT_EQ(report["hi"].toVariant().toUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(report["fpr"].toArray()[2].toInt(), 0x3F000000); // 0.5f
    EXPECT_TRUE(report["fcsr"].isDouble());
    EXPECT_TRUE(report["cp0"].toObject()["status"].isDouble());
    // li is one or two instructions, lwc1 from a label two; the count ends
    // with the exit SYSCALL, the PC is that of the SYSCALL.
    EXPECT_EQ(report["instructions"].toInt(), 9);
    EXPECT_EQ(report["pc"].toInt(), 0x00400020);
}

TEST_F(VelmarRunTest, AssemblyErrorsGoToStderrWithTheirOwnStatus) {
    const Result r =
        runSource("\t.text\nmain:\n\tfrobnicate $t0\n\tjr $ra\n", {}, {"--json", jsonPath()});
    EXPECT_EQ(r.status, ExitAssemblyFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.contains("line 3 ")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/prog.sig"));
    EXPECT_EQ(json()["reason"].toString(), "assembly-failed");
}

TEST_F(VelmarRunTest, ObjectFilesAndDotSSourcesRunToo) {
    const QByteArray program = "\t.text\nmain:\n\tli $a0, 5\n\tli $v0, 1\n\tsyscall\n\tjr $ra\n";
    // A .s source is assembled like .asm, and the object left beside it then runs directly.
    const QString s = write("other.s", program);
    Result r = run({s});
    EXPECT_EQ(r.status, ExitSuccess);
    EXPECT_EQ(r.out, "5");
    ASSERT_TRUE(QFileInfo::exists(dir.path() + "/other.obj"));
    r = run({dir.path() + "/other.obj"});
    EXPECT_EQ(r.status, ExitSuccess);
    EXPECT_EQ(r.out, "5");

    // An object with nothing at its entry point is not run.
    const QString empty = write("empty.obj", "*10010000\n00000001\n");
    r = run({empty});
    EXPECT_EQ(r.status, ExitAssemblyFailed);
    EXPECT_TRUE(r.err.contains("No runnable code in memory"));
}

TEST_F(VelmarRunTest, UsageAndFileErrorsHaveTheirOwnStatus) {
    const QString good = write("good.asm", "\t.text\nmain:\n\tjr $ra\n");
    // The cases are: no arguments, an unknown option, a step count that is not a number, two
    // files, a missing file, a folder, and a .txt file.
    const QStringList cases[] = {
        {},
        {"--nonsense", good},
        {"--max-steps", "zero", good},
        {good, good},
        {dir.path() + "/missing.asm"},
        {dir.path()},
        {write("notes.txt", "hello")},
    };
    for (const QStringList& arguments : cases) {
        const Result r = run(arguments);
        EXPECT_EQ(r.status, ExitUsageOrFileError) << arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("velmar-run: ")) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    // --help is a success and prints usage on stdout rather than stderr.
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, ExitSuccess);
    EXPECT_TRUE(help.out.startsWith("Usage: velmar-run"));
}

TEST_F(VelmarRunTest, WithoutAnAssemblerBesideItASourceCannotBeBuilt) {
    // The lookup falls back to the fixed install path, so when that path exists the copy below
    // would find an assembler anyway.
    if (QFileInfo::exists("/opt/Velmar2/asm/Assembler")) GTEST_SKIP() << "an installed Assembler";
    ASSERT_TRUE(QDir(dir.path()).mkpath("Velmar2/gui/bin"));
    // A copy in a fresh Velmar2/gui/bin has no Velmar2/asm/Assembler beside it.
    const QString copy = dir.path() + "/Velmar2/gui/bin/velmar-run";
    ASSERT_TRUE(QFile::copy(VELMAR_RUN, copy));
    const Result r = run({write("p.asm", "\t.text\nmain:\n\tjr $ra\n")}, {}, copy);
    EXPECT_EQ(r.status, ExitUsageOrFileError);
    EXPECT_TRUE(r.err.contains("Assembler not found")) << r.err.toStdString();
}

// The timers run on the runner's event loop: timer 1 expires while the
// program polls its status bit through the device-register services.
TEST_F(VelmarRunTest, TimersExpireWhileTheProgramRuns) {
    // Writes 5 as a 4-byte value to 0xA0000054, then reads the byte at 0xA0000050 until its bit 1
    // (mask 2) is set, then prints 1. The high step limit leaves the polling loop room to run
    // while still bounding it.
    const Result r = runSource("\t.text\nmain:\n"
                               "\tli $a0, 0xA0000054\n\tli $a1, 4\n\tli $a2, 5\n"
                               "\tsyscall $write_device\n"
                               "\tli $a0, 0xA0000050\n\tli $a1, 1\n"
                               "wait:\tsyscall $read_device\n\tandi $t1, $v0, 2\n\tbeqz $t1, wait\n"
                               "\tli $a0, 1\n\tli $v0, 1\n\tsyscall\n\tjr $ra\n",
                               {}, {"--max-steps", "4000000000"});
    EXPECT_EQ(r.status, ExitSuccess) << r.err.toStdString();
    EXPECT_EQ(r.out, "1");
}

} // namespace
