// What a student's broken files and programs do to the machine: truncated
// and garbage object files, a program that allocates until the heap runs
// out, one that rewrites its own code, reads after the input has ended.
// Each ends with a clear outcome and never a crash or a hang.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "Console.h"
#include "Encode.h"
#include "TestHost.h"

namespace {

constexpr uint32_t text = 0x00400000;
constexpr uint32_t noCode = 0xFFFFFFFF;
constexpr uint32_t T0 = 8, T1 = 9, T2 = 10, S0 = 16, AT = 1, V0 = 2, A0 = 4, A1 = 5;

std::string garbage() {
    std::string bytes;
    for (int round = 0; round < 4; ++round)
        for (int c = 0; c < 256; ++c)
            bytes += static_cast<char>(c);
    return bytes;
}

// Programs here end through the exit service: an origin in the upper half
// marks a program with its own kernel code, and the kernel pages are shared
// with the other tests of the process.
struct BadObject {
    const char* name;
    std::string content; // written to prog.obj; "<missing>" and "<folder>" are special
    uint32_t entry;      // what loadObject answers
};

class BadObjects : public ::testing::TestWithParam<BadObject> {};

TEST_P(BadObjects, LoadWithAClearAnswerAndRunSafely) {
    const BadObject& bad = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prog.obj"));
    if (bad.content == "<folder>") {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("prog.obj")));
    } else if (bad.content != "<missing>") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad.content.data(), static_cast<qint64>(bad.content.size()));
    }
    MachineRig rig;
    const uint32_t entry = rig.machine->loadObject(path);
    EXPECT_EQ(entry, bad.entry);
    EXPECT_EQ(rig.machine->getCodeLoaded(), entry == noCode ? 0 : 1);
    if (entry == noCode) return;
    // Whatever was loaded runs until it stops by itself with a report: an
    // exit, an exception, an error, or a fetch from nowhere that ends the
    // cycle loop.
    const bool paused = rig.run();
    EXPECT_TRUE(paused || rig.finished());
    EXPECT_FALSE(rig.host.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Objects, BadObjects,
    ::testing::Values(
        BadObject{"Missing", "<missing>", noCode}, BadObject{"Folder", "<folder>", noCode},
        BadObject{"Empty", "", noCode}, BadObject{"OnlySymbols", "G00400000 main\nY\n", noCode},
        // Cut inside the second instruction: half a word at 0x00400004.
        BadObject{"Truncated", "*00400000\n24080001\n2409", text},
        BadObject{"Garbage", garbage(), text},
        BadObject{"TenMegabyteRecord", std::string(10 << 20, '0') + "\n", text},
        BadObject{"WrapsAroundTheTop",
                  "*fffffff8\n00000000\n00000000\n00000000\n*00400000\n2402000a\n0000000c\n", text},
        BadObject{"IntoTheDeviceWindow", "*a0000000\nffffffff\n*00400000\n2402000a\n0000000c\n",
                  text}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadProgram, AllocatingUntilTheHeapLimitIsReportedAndPauses) {
    MachineRig rig;
    rig.place(text, {
                        enc::lui(A0, 0x0100), // 00 16 MB a time
                        enc::addiu(V0, 0, 9), // 04 allocate
                        enc::syscall_(),      // 08
                        enc::bne(V0, 0, -3),  // 0c until nothing comes back
                        enc::addiu(T0, 0, 1), // 10
                        enc::break_(),        // 14
                    });
    ASSERT_TRUE(rig.run());
    ASSERT_FALSE(rig.host.errors.empty());
    EXPECT_EQ(rig.host.errors.back().code, InsufficientMemory);
    EXPECT_TRUE(rig.host.errors.back().fatal);
    EXPECT_EQ(rig.machine->gpr[V0], 0u);
    // The program goes on when asked and sees the null answer.
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 1u);
}

TEST(BadProgram, CodeThatRewritesItselfRunsTheNewInstruction) {
    MachineRig rig;
    rig.place(text, {
                        enc::lui(T1, 0x2408),  // 00 $t1 = addiu $t0,$0,42
                        enc::ori(T1, T1, 42),  // 04
                        enc::lui(T2, 0x0040),  // 08
                        enc::addiu(T0, 0, 1),  // 0c rewritten after its first run
                        enc::sw(T1, 0x0c, T2), // 10
                        enc::addiu(S0, S0, 1), // 14
                        enc::slti(AT, S0, 2),  // 18
                        enc::bne(AT, 0, -5),   // 1c back to 0c once
                        enc::sw(T1, 0x24, T2), // 20 the very next instruction
                        enc::addiu(T0, T0, 1), // 24 becomes addiu $t0,$0,42 again
                        enc::break_(),         // 28
                    });
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[S0], 2u);
    EXPECT_EQ(rig.machine->gpr[T0], 42u);
    EXPECT_EQ(rig.machine->pc(), text + 0x2c);
}

TEST(BadProgram, ReadServicesAtTheEndOfInputReturnAtOnce) {
    MachineRig rig;
    Console console(80, 25);
    rig.machine->setConsole(&console);
    console.closeInput();
    rig.place(text, {
                        enc::addiu(V0, 0, 12),
                        enc::syscall_(), // read character
                        enc::addu(T0, V0, 0),
                        enc::addiu(V0, 0, 5),
                        enc::syscall_(), // read integer
                        enc::addu(T1, V0, 0),
                        enc::addiu(A0, 29, -16),
                        enc::addiu(A1, 0, 8),
                        enc::addiu(V0, 0, 8),
                        enc::syscall_(), // read string
                        enc::break_(),
                    });
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->pc(), text + 44);
    EXPECT_EQ(rig.machine->gpr[T0], 0u);
    EXPECT_EQ(rig.machine->gpr[T1], 0u);
    rig.machine->setConsole(nullptr);
}

} // namespace
