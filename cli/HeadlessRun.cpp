#include "HeadlessRun.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include "Console.h"
#include "HW.h"
#include "Machine.h"
#include "MipsTimer.h"
#include "RunCommands.h"
#include "SimThread.h"

namespace {

constexpr int startWaitMs = 10000;
// Output is flushed this often, so a program that prints slowly is seen as
// it goes even when standard output is a pipe.
constexpr int flushIntervalMs = 50;
constexpr uint32_t exitWithValueService = 17;

// The service a SYSCALL word asks for: its code field, or $v0 when that is 0.
uint32_t serviceOf(const Machine& machine) {
    const uint32_t code = machine.fieldCode();
    return code != 0 ? code : machine.gpr[Machine::RegV0];
}

} // namespace

int RunOutcome::exitStatus() const {
    switch (reason) {
    case Reason::Exit:
        return 0;
    case Reason::ExitWithValue:
        return static_cast<int>(exitValue & 0xFF);
    case Reason::StepLimit:
        return 124;
    case Reason::Error:
        break;
    }
    return 122;
}

const char* RunOutcome::reasonName() const {
    switch (reason) {
    case Reason::Exit:
        return "exit";
    case Reason::ExitWithValue:
        return "exit-with-value";
    case Reason::StepLimit:
        return "step-limit";
    case Reason::Error:
        break;
    }
    return "error";
}

HeadlessRun::HeadlessRun(SimThread& simThread, std::FILE* in, std::FILE* out, std::FILE* err)
    : thread(simThread), input(in), output(out), messages(err) {
    HW* device = &thread.getMachine().memory->device();
    for (int index = 0; index < HW::timerCount; ++index)
        timers.push_back(std::make_unique<MipsTimer>(nullptr, device, index));
    // Queued to this thread, where the timers live, as in the window.
    connect(&thread, &SimThread::timerWritten, this, [this](int timer, int delay) {
        if (timer >= 1 && timer <= HW::timerCount) timers[timer - 1]->setPeriod(delay);
    });
    connectConsole();
    connectReports();
}

HeadlessRun::~HeadlessRun() {
    thread.getConsole().setPrintSink(nullptr);
}

void HeadlessRun::connectConsole() {
    Console& console = thread.getConsole();
    console.setPrintSink([this](char c) { std::fputc(static_cast<unsigned char>(c), output); });
    // Answered on the simulation thread inside the read itself: the reader
    // is the one that waits, the event loop (and so the timers) goes on.
    connect(
        &console, &Console::RequestLine, &console,
        [this](char* buffer, int size) { answerLine(buffer, size); }, Qt::DirectConnection);
    connect(
        &console, &Console::RequestChar, &console, [this] { answerChar(); }, Qt::DirectConnection);
}

void HeadlessRun::answerLine(char* buffer, int size) {
    std::fflush(output);
    QByteArray line;
    int c;
    while ((c = std::fgetc(input)) != EOF && c != '\n')
        line.append(static_cast<char>(c));
    if (line.endsWith('\r')) line.chop(1);
    // A line longer than the reader's buffer is cut; its rest is not kept
    // for the next read, as the console window never lets it be typed.
    Console::storeLine(buffer, size, line);
    thread.getConsole().completeInput();
}

void HeadlessRun::answerChar() {
    std::fflush(output);
    const int c = std::fgetc(input);
    // End of input reads as byte 0xFF, which the service sign-extends to -1.
    thread.getConsole().deliverChar(c == EOF ? static_cast<char>(-1) : static_cast<char>(c));
}

void HeadlessRun::connectReports() {
    // Direct: the report is looked at while the reporting instruction is the
    // one in the machine, so the exit service and the failing PC are known.
    connect(
        &thread, &SimThread::ErrorOccurred, &thread,
        [this](const QString& message, bool fatal, errorCode code) {
            Machine& machine = thread.getMachine();
            if (code == ExitStatementReached) {
                QMutexLocker locker(&reportLock);
                exitWithValue = serviceOf(machine) == exitWithValueService;
                reportPc = machine.pc();
                return;
            }
            std::fflush(output);
            QByteArray text = "Error: " + message.toLocal8Bit();
            if (!text.endsWith('\n')) text.append('\n');
            std::fputs(text.constData(), messages);
            std::fflush(messages);
            if (!fatal) return;
            {
                QMutexLocker locker(&reportLock);
                if (!stoppedByReport) {
                    stoppedByReport = true;
                    stopMessage = message.trimmed();
                    reportPc = machine.pc();
                }
            }
            // What the window does on a fatal report: halt at the next
            // instruction.
            RunCommands(thread).haltMachine();
        },
        Qt::DirectConnection);
}

void HeadlessRun::countInstructions() {
    // The machine's counter is 32 bits wide; sampled often enough, the
    // differences add up to a count that does not wrap.
    const uint32_t now = thread.getMachine().cp0[Machine::Cp0Random];
    executed += static_cast<uint32_t>(lastCounter - now);
    lastCounter = now;
}

RunOutcome HeadlessRun::run(uint32_t maxSteps) {
    Machine& machine = thread.getMachine();
    RunOutcome outcome;
    if (!thread.isRunning()) thread.start();
    thread.waitUntilPaused(startWaitMs);
    if (maxSteps != 0)
        machine.setStepLimit(maxSteps);
    else
        machine.clearStepLimit();

    QEventLoop loop;
    auto stop = [&] {
        if (finished) return;
        // A pause is final here: nothing releases the machine again.
        if (!thread.isFinished() && !thread.waitUntilPaused(startWaitMs)) return;
        finished = true;
        loop.quit();
    };
    connect(&thread, &SimThread::refreshOnce, &loop, stop);
    connect(&thread, &QThread::finished, &loop, stop);
    QTimer flush;
    connect(&flush, &QTimer::timeout, &loop, [this] {
        std::fflush(output);
        countInstructions();
    });
    flush.start(flushIntervalMs);

    lastCounter = machine.cp0[Machine::Cp0Random];
    executed = 0;
    QElapsedTimer clock;
    clock.start();
    if (!RunCommands(thread).run().accepted) {
        outcome.message = RunCommands::noRunnableCode;
        return outcome;
    }
    loop.exec();
    outcome.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    flush.stop();
    for (auto& timer : timers)
        timer->stop();
    countInstructions();
    std::fflush(output);

    QMutexLocker locker(&reportLock);
    outcome.instructions = executed;
    outcome.message = stopMessage;
    if (machine.getProgramEnded()) {
        outcome.reason =
            exitWithValue ? RunOutcome::Reason::ExitWithValue : RunOutcome::Reason::Exit;
        outcome.exitValue = exitWithValue ? machine.getRunResult() : 0;
        outcome.pc = reportPc;
    } else if (machine.getStepLimitReached() && !stoppedByReport) {
        outcome.reason = RunOutcome::Reason::StepLimit;
        outcome.pc = machine.pc();
        outcome.message = "Step limit of " + QString::number(maxSteps) + " instructions reached";
    } else {
        outcome.reason = RunOutcome::Reason::Error;
        outcome.pc = stoppedByReport ? reportPc : machine.pc();
        if (outcome.message.isEmpty()) outcome.message = "The program stopped";
    }
    return outcome;
}
