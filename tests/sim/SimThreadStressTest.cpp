// Thousands of run commands fired at the real simulation thread from the
// front end's thread, in random order and at full speed, while the program
// runs, steps and waits for console input. Whatever the interleaving, a halt
// must bring the machine to a pause, and the thread must end cleanly.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "Console.h"
#include "Encode.h"
#include "Machine.h"
#include "RunCommands.h"
#include "SimThread.h"

namespace {

constexpr int commandCount = 10000;
constexpr int waitMs = 10000;
constexpr uint32_t codeAt = 0x00400000;
constexpr uint32_t readAt = codeAt + 12;

// Counts in $t0; every fourth round reads a character into $v0 and adds it
// to $s0.
const uint32_t program[] = {
    enc::addiu(8, 8, 1),  // 00 addiu $t0, $t0, 1
    enc::andi(9, 8, 3),   // 04 andi  $t1, $t0, 3
    enc::bne(9, 0, 2),    // 08 bne   $t1, $0, +2
    enc::syscall_(12),    // 0c syscall           read character
    enc::addu(16, 16, 2), // 10 addu  $s0, $s0, $v0
    enc::jmp(codeAt),     // 14 j     main
};

std::string objectText() {
    std::string text = "*00400000\n";
    char word[16];
    for (uint32_t instruction : program) {
        std::snprintf(word, sizeof word, "%08x\n", instruction);
        text += word;
    }
    return text + "G00400000 main\n";
}

class SimThreadStress : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("stress.obj"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(objectText()));
        file.close();
        thread = std::make_unique<SimThread>();
        commands = std::make_unique<RunCommands>(*thread);
        ASSERT_EQ(machine().loadObject(path), codeAt);
        thread->start();
        ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    }
    void TearDown() override {
        if (!thread) return;
        thread->shutdown();
        EXPECT_TRUE(thread->wait(waitMs)) << "the thread did not end";
        thread.reset();
    }

    Machine& machine() { return thread->getMachine(); }
    Console& console() { return thread->getConsole(); }

    std::string state() {
        return " (pc " + std::to_string(machine().pc()) + ", reading " +
               std::to_string(console().isInputWaiting()) + ", permits " +
               std::to_string(thread->availablePermits()) + ", ended " +
               std::to_string(machine().getProgramEnded()) + ")";
    }

    // Halt, then the pause must follow however the last commands fell.
    void haltAndExpectPause(int command) {
        commands->haltMachine();
        ASSERT_TRUE(thread->waitUntilPaused(waitMs))
            << "no pause after command " << command << state();
        EXPECT_EQ(machine().getPauseRequested(), 1);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<SimThread> thread;
    std::unique_ptr<RunCommands> commands;
};

TEST_F(SimThreadStress, RandomCommandsAlwaysEndInAPause) {
    std::mt19937 random(20261212);
    enum Command { Run, Step, StepOver, RunUntilReturn, Halt, Reset, Key, CommandKinds };
    int resets = 0;
    int keysTaken = 0;
    for (int n = 0; n < commandCount; ++n) {
        switch (random() % CommandKinds) {
        case Run:
            commands->run();
            break;
        case Step:
            commands->step();
            break;
        // Step Over and Run Until Return read the machine's registers, so
        // the window gives them only to a paused machine.
        case StepOver:
            if (thread->isPaused()) commands->stepOver();
            break;
        case RunUntilReturn:
            if (thread->isPaused()) commands->runUntilReturn();
            break;
        case Halt:
            commands->haltMachine();
            break;
        case Reset:
            // The window's Reset: flags, then the object is loaded again once
            // the thread waits.
            commands->resetFlags();
            ASSERT_TRUE(thread->waitUntilPaused(waitMs)) << "no pause for reset " << n << state();
            ASSERT_EQ(machine().loadObject(path), codeAt);
            EXPECT_EQ(machine().pc(), codeAt);
            ++resets;
            break;
        case Key:
            keysTaken += console().deliverChar('k') ? 1 : 0;
            break;
        }
        if (n % 100 == 99) {
            // A halt wherever the commands left the program, then one while
            // it certainly waits for a key.
            haltAndExpectPause(n);
            if (HasFatalFailure()) return;
            commands->run();
            ASSERT_TRUE(QTest::qWaitFor([&] { return console().isInputWaiting(); }, waitMs));
            haltAndExpectPause(n);
            if (HasFatalFailure()) return;
        }
    }
    haltAndExpectPause(commandCount);

    // Paused means paused: a step runs one instruction (or enters the read).
    const uint32_t before = machine().cp0[Machine::Cp0Random];
    const bool atRead = machine().pc() == readAt;
    commands->step();
    if (atRead) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return console().isInputWaiting(); }, waitMs));
        EXPECT_TRUE(console().deliverChar('z'));
    }
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_EQ(before - machine().cp0[Machine::Cp0Random], 1u);
    EXPECT_GT(resets, 0);
    RecordProperty("keysTaken", keysTaken);
}

// The same commands while the program sits in its read: every halt must
// wake it and pause.
TEST_F(SimThreadStress, HaltWakesAReadAtAnyMoment) {
    for (int n = 0; n < commandCount / 10; ++n) {
        commands->run();
        if (n % 2 == 0) console().deliverChar('a');
        haltAndExpectPause(n);
        if (HasFatalFailure()) return;
    }
}

} // namespace
