/*
 * Drives a SimThread through RunCommands from the test thread and checks what it executes, where
 * it pauses and what it emits. ThreadProbe listens with direct connections, so its counters and
 * semaphores change on the simulation thread itself. The tests block on those semaphores, or on
 * waitUntilPaused, before they read machine state. Each fixture test places code at codeAt before
 * start(), because start() waits for the thread's first pause, and then issues step, run or halt
 * commands. Instruction counts come from the drop in Cp0Random. The shutdown test destroys threads
 * in each state and counts QThread warnings through a message handler.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Console.h"
#include "Encode.h"
#include "HW.h"
#include "Machine.h"
#include "MipsTimer.h"
#include "RunCommands.h"
#include "SimThread.h"

namespace {

// Upper bound in milliseconds for every wait on the other thread, so a wait that runs out fails
// the test instead of hanging it.
constexpr int waitMs = 10000;
// Address where place() writes programs and sets the entry point; every PC expectation is an
// offset from it.
constexpr uint32_t codeAt = 0x00400000;

// Collects what the simulation thread emits, on the simulation thread itself.
class ThreadProbe {
public:
    // Direct connections run each lambda on the emitting thread. That is why the counters are
    // atomics and the error list sits behind a mutex. The semaphores let the test thread block
    // until a signal has fired.
    explicit ThreadProbe(SimThread& thread) {
        const auto direct = Qt::DirectConnection;
        QObject::connect(
            &thread, &SimThread::refreshOnce, &thread, [this] { ++refreshes; }, direct);
        QObject::connect(
            &thread, &SimThread::stopPeriodicRefresh, &thread, [this] { ++stops; }, direct);
        QObject::connect(
            &thread, &SimThread::startPeriodicRefresh, &thread,
            [this] {
                ++starts;
                started.release();
            },
            direct);
        QObject::connect(
            &thread, &SimThread::ErrorOccurred, &thread,
            [this](const QString& message, bool fatal, errorCode code) {
                {
                    QMutexLocker locker(&lock);
                    errors.push_back({message.toStdString(), fatal, code});
                }
                errorSignals.release();
            },
            direct);
        Console& console = thread.getConsole();
        QObject::connect(
            &console, &Console::RequestChar, &console, [this] { charRequests.release(); }, direct);
        QObject::connect(
            &console, &Console::RequestLine, &console,
            [this](char* buffer, int size) {
                lineBuffer = buffer;
                lineSize = size;
                lineRequests.release();
            },
            direct);
    }

    struct Error {
        std::string message;
        bool fatal;
        errorCode code;
    };
    std::vector<Error> errorList() {
        // Returns a copy taken under the lock, so the caller can iterate while the simulation
        // thread keeps appending.
        QMutexLocker locker(&lock);
        return errors;
    }

    std::atomic<int> refreshes{0};
    std::atomic<int> stops{0};
    std::atomic<int> starts{0};
    QSemaphore started;
    QSemaphore errorSignals;
    QSemaphore charRequests;
    QSemaphore lineRequests;
    std::atomic<char*> lineBuffer{nullptr};
    std::atomic<int> lineSize{0};

private:
    QMutex lock;
    std::vector<Error> errors;
};

class SimThreadTest : public ::testing::Test {
protected:
    // The probe and commands take the thread by reference, so thread must be declared, and
    // therefore built, before them.
    SimThreadTest() : thread(std::make_unique<SimThread>()), probe(*thread), commands(*thread) {}
    // The thread goes first: while it ends it still emits to the probe.
    ~SimThreadTest() override { thread.reset(); }

    Machine& m() { return thread->getMachine(); }
    Console& console() { return thread->getConsole(); }

    // Places code while the thread has not run, and makes it the entry point.
    void place(std::initializer_list<uint32_t> words) {
        // Writes consecutive 4-byte words; with three words the last one lands at codeAt + 8.
        uint32_t at = codeAt;
        for (uint32_t word : words) {
            m().memory->writeWord(at, word);
            at += 4;
        }
        m().setEntryPoint(codeAt);
    }
    void start() {
        // Commands are issued only after this first pause, so the thread is idle and ready to take
        // them.
        thread->start();
        ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    }
    // Tests only compare differences of this value: it falls by one for each executed instruction.
    uint32_t counter() { return m().cp0[Machine::Cp0Random]; }

    std::unique_ptr<SimThread> thread;
    ThreadProbe probe;
    RunCommands commands;
};

TEST_F(SimThreadTest, StepBeforeAnyRunExecutesExactlyOneInstruction) {
    place({enc::addiu(8, 8, 1), enc::addiu(8, 8, 1), enc::addiu(8, 8, 1)});
    start();
    // Sampled after start, so only the stepped instruction is counted.
    const uint32_t before = counter();

    ASSERT_TRUE(commands.step().accepted);
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_EQ(m().gpr[8], 1u);
    EXPECT_EQ(before - counter(), 1u);
    EXPECT_EQ(m().pc(), codeAt + 4);
    // A step before any run refreshes once and never starts the periodic refresh.
    EXPECT_EQ(probe.refreshes.load(), 1);
    EXPECT_EQ(probe.starts.load(), 0);

    ASSERT_TRUE(commands.step().accepted);
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_EQ(m().gpr[8], 2u);
    EXPECT_EQ(probe.refreshes.load(), 2);
}

TEST_F(SimThreadTest, StepOverBeforeAnyRunIsAPlainStep) {
    place({enc::addiu(8, 8, 1), enc::addiu(8, 8, 1)});
    start();
    ASSERT_TRUE(commands.stepOver().accepted);
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_EQ(m().gpr[8], 1u);
    EXPECT_EQ(m().pc(), codeAt + 4);
}

TEST_F(SimThreadTest, CommandsWithoutCodeReleaseNothing) {
    // With nothing placed, every command is refused without handing the thread a permit or
    // changing its pause count.
    start();
    const int pauses = thread->pauseCount();
    EXPECT_FALSE(commands.run().accepted);
    EXPECT_FALSE(commands.step().accepted);
    EXPECT_FALSE(commands.stepOver().accepted);
    EXPECT_FALSE(commands.runUntilReturn().accepted);
    EXPECT_EQ(thread->availablePermits(), 0);
    EXPECT_TRUE(thread->isPaused());
    EXPECT_EQ(thread->pauseCount(), pauses);
    EXPECT_STREQ(RunCommands::noRunnableCode, "No runnable code in memory");
}

TEST_F(SimThreadTest, RunThenHaltPausesAtTheNextInstruction) {
    // The beq at codeAt + 4 targets codeAt + 8 - 2 * 4 = codeAt, so the loop runs until halted and
    // may stop at either instruction.
    place({enc::addiu(8, 8, 1), enc::beq(0, 0, -2)});
    start();
    const RunCommands::Outcome run = commands.run();
    EXPECT_TRUE(run.accepted);
    EXPECT_TRUE(run.startRefresh);
    // Waiting for startPeriodicRefresh makes sure the machine is really running before the halt.
    ASSERT_TRUE(probe.started.tryAcquire(1, waitMs));

    commands.haltMachine();
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_GE(probe.stops.load(), 1);
    EXPECT_GE(probe.refreshes.load(), 1);
    EXPECT_TRUE(m().pc() == codeAt || m().pc() == codeAt + 4);

    // Paused means paused: one step is one instruction.
    const uint32_t before = counter();
    const RunCommands::Outcome step = commands.step();
    EXPECT_FALSE(step.stopRefresh); // it was already paused
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_EQ(before - counter(), 1u);
}

TEST_F(SimThreadTest, StepWhileRunningAsksToStopTheRefresh) {
    // An offset of -1 branches back to the beq itself, so the program spins until it is stopped.
    place({enc::beq(0, 0, -1)});
    start();
    commands.run();
    ASSERT_TRUE(probe.started.tryAcquire(1, waitMs));
    EXPECT_TRUE(commands.step().stopRefresh);
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
}

// Parameter true halts the machine and false resets the flags; either one must release a blocked
// read.
class ReadCancelTest : public SimThreadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadCancelTest, BlockedReadIsReleasedAndTheMachinePauses) {
    // The first read-character syscall is answered with 'q'. The second one is left waiting, so
    // the cancel hits a blocked read.
    place({enc::syscall_(12), enc::addu(8, 2, 0), enc::syscall_(12), enc::addiu(9, 9, 1),
           enc::beq(0, 0, -1)});
    start();
    commands.run();
    ASSERT_TRUE(probe.charRequests.tryAcquire(1, waitMs));
    EXPECT_TRUE(console().deliverChar('q'));
    ASSERT_TRUE(probe.charRequests.tryAcquire(1, waitMs));
    EXPECT_TRUE(console().isInputWaiting());

    if (GetParam())
        commands.haltMachine();
    else
        commands.resetFlags();
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    EXPECT_FALSE(console().isInputWaiting());
    EXPECT_EQ(m().gpr[8], static_cast<uint32_t>('q'));
    EXPECT_EQ(m().gpr[2], static_cast<uint32_t>('q')); // the old character again
    // The cancelled syscall counts as done: the PC is past it at codeAt + 12, yet the addiu there
    // has not run.
    EXPECT_EQ(m().pc(), codeAt + 12);
    EXPECT_EQ(m().gpr[9], 0u);
}

INSTANTIATE_TEST_SUITE_P(HaltAndReset, ReadCancelTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Halt" : "Reset"; });

// The program of the finished system: print "Hello", read an integer, print
// it doubled and return from main. Written by hand, as the assembler would.
const char helloObject[] = "*00400000\n"
                           "3c041001\n" // lui   $a0, 0x1001
                           "24020004\n" // addiu $v0, $zero, 4
                           "0000000c\n" // syscall            print string
                           "24020005\n" // addiu $v0, $zero, 5
                           "0000000c\n" // syscall            read integer
                           "00422021\n" // addu  $a0, $v0, $v0
                           "24020001\n" // addiu $v0, $zero, 1
                           "0000000c\n" // syscall            print integer
                           "03e00008\n" // jr    $ra
                           "*10010000\n"
                           "6c6c6548\n" // "Hell"
                           "0a6f\n"     // "o\n"
                           "00\n"
                           "G00400000 main\n";

TEST_F(SimThreadTest, HelloProgramRunsToTheExitStatement) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hello.obj"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(helloObject);
    }
    // The line is answered the way the console window does it: on this
    // thread, through a queued connection.
    QObject window;
    // Set by a lambda queued to this thread; qWaitFor processes events, which lets that lambda
    // run.
    bool answered = false;
    QObject::connect(&console(), &Console::RequestLine, &window, [&](char* buffer, int size) {
        Console::storeLine(buffer, size, "21");
        answered = console().completeInput();
    });
    int queuedCode = -1;
    QObject::connect(thread.get(), &SimThread::ErrorOccurred, &window,
                     [&](const QString&, bool, errorCode code) { queuedCode = code; });
    start();
    // Loading after start returns the address the object's G record gives for main.
    ASSERT_EQ(m().loadObject(path), codeAt);

    ASSERT_TRUE(commands.run().accepted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, waitMs));
    // The read-integer service asks the console for a 36-byte line.
    EXPECT_EQ(probe.lineSize.load(), 36);

    ASSERT_TRUE(probe.errorSignals.tryAcquire(1, waitMs));
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
    const auto errors = probe.errorList();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Exit statement reached at PC 0x00400028");
    EXPECT_EQ(errors[0].code, ExitStatementReached);
    EXPECT_EQ(m().getProgramEnded(), 1);
    // The same signal also reaches the queued receiver on this thread once events are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedCode == ExitStatementReached; }, waitMs));

    const std::string screen = console().text();
    EXPECT_EQ(screen.substr(0, 6), "Hello ");
    EXPECT_EQ(screen.substr(81, 3), "42 ");
}

TEST_F(SimThreadTest, TimerWrittenByTheProgramExpiresAndRequestsLineSix) {
    HW& hw = m().memory->device();
    // Timers live on this thread and are programmed through the queued timerWritten signal. Timer
    // numbers in the signal count from one, hence timer - 1.
    std::vector<std::unique_ptr<MipsTimer>> timers;
    for (int i = 0; i < HW::timerCount; ++i)
        timers.push_back(std::make_unique<MipsTimer>(nullptr, &hw, i));
    QObject receiver; // lives on this thread: the signal is queued here
    QObject::connect(thread.get(), &SimThread::timerWritten, &receiver,
                     [&](int timer, int delay) { timers[timer - 1]->setPeriod(delay); });

    // Builds $a0 = 0xA000005C, $a1 = 4 and $a2 = 20, then code 26 writes the device register;
    // timer three is then expected to run with interval 20.
    place({enc::lui(4, 0xA000), enc::ori(4, 4, 0x5C), enc::addiu(5, 0, 4), enc::addiu(6, 0, 20),
           enc::syscall_(26), enc::beq(0, 0, -1)});
    start();
    commands.run();
    const auto timerThreeSet = [&] { return (hw.peek(HW::timerStatus, 1) & 0x08) != 0; };
    ASSERT_TRUE(QTest::qWaitFor(timerThreeSet, waitMs));
    EXPECT_TRUE(timers[2]->isActive());
    EXPECT_EQ(timers[2]->interval(), 20);
    EXPECT_TRUE((m().cp0[Machine::Cp0Cause] >> (8 + 6)) & 1);

    // It repeats, whatever the enable bits say.
    hw.clearBit(HW::TimerGroup, 3);
    ASSERT_TRUE(QTest::qWaitFor(timerThreeSet, waitMs));
    commands.haltMachine();
    ASSERT_TRUE(thread->waitUntilPaused(waitMs));
}

std::atomic<int> threadWarnings{0};

// Counts every Qt message that mentions QThread, such as the warning Qt gives when a running
// thread is destroyed; the count must end at zero.
void countThreadWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("QThread"))) ++threadWarnings;
}

TEST(SimThreadShutdown, EndsCleanlyInEveryState) {
    enum Scenario {
        NeverStarted,
        WaitingToStart,
        Running,
        InReadChar,
        InReadLine,
        Stepping,
        Finished
    };
    const QtMessageHandler previous = qInstallMessageHandler(countThreadWarnings);
    for (int scenario = NeverStarted; scenario <= Finished; ++scenario) {
        auto thread = std::make_unique<SimThread>();
        Machine& m = thread->getMachine();
        RunCommands commands(*thread);
        QSemaphore reached;
        const auto signalReached = [&reached] { reached.release(); };
        QObject::connect(thread.get(), &SimThread::startPeriodicRefresh, thread.get(),
                         signalReached, Qt::DirectConnection);
        QObject::connect(&thread->getConsole(), &Console::RequestChar, thread.get(), signalReached,
                         Qt::DirectConnection);
        QObject::connect(&thread->getConsole(), &Console::RequestLine, thread.get(), signalReached,
                         Qt::DirectConnection);

        // Each scenario enters this five-word program at a different word: a self-loop, read
        // character, read integer, a nop to step over, or a jump to 0x00500000.
        const uint32_t program[] = {enc::beq(0, 0, -1), enc::syscall_(12), enc::syscall_(5),
                                    enc::nop, enc::jmp(0x00500000)};
        // For example, InReadLine enters at codeAt + 8, the read-integer syscall.
        const uint32_t at = codeAt + 4 * (scenario == InReadChar   ? 1
                                          : scenario == InReadLine ? 2
                                          : scenario == Stepping   ? 3
                                          : scenario == Finished   ? 4
                                                                   : 0);
        for (int i = 0; i < 5; ++i)
            m.memory->writeWord(codeAt + 4 * i, program[i]);
        m.setEntryPoint(at);

        if (scenario != NeverStarted) {
            thread->start();
            ASSERT_TRUE(thread->waitUntilPaused(waitMs)) << scenario;
        }
        switch (scenario) {
        case Running:
        case InReadChar:
        case InReadLine:
            commands.run();
            // Run first releases on startPeriodicRefresh. The read scenarios then wait for a
            // second release, the console request, so the thread is blocked in input when it is
            // destroyed.
            ASSERT_TRUE(reached.tryAcquire(1, waitMs)) << scenario;
            if (scenario != Running) {
                ASSERT_TRUE(reached.tryAcquire(1, waitMs)) << scenario;
            }
            break;
        case Stepping:
            commands.step();
            ASSERT_TRUE(thread->waitUntilPaused(waitMs)) << scenario;
            break;
        case Finished:
            commands.run();
            // Finished waits for the thread function to return before the thread is destroyed.
            ASSERT_TRUE(thread->wait(waitMs)) << scenario;
            break;
        default:
            break;
        }
        // Destroying the thread in this state must not produce a QThread message.
        thread.reset();
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(threadWarnings.load(), 0);
}

} // namespace
