#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class MipsTimer;
class SimThread;

// How a headless run ended.
struct RunOutcome {
    enum class Reason { Exit, ExitWithValue, Error, StepLimit };

    Reason reason = Reason::Error;
    uint32_t exitValue = 0; // $a0 of the exit-with-value service
    uint64_t instructions = 0;
    double seconds = 0;
    uint32_t pc = 0; // the exit SYSCALL, the failing instruction, or the next one
    QString message; // the report that stopped the program

    int exitStatus() const;
    const char* reasonName() const;
};

// Runs a loaded program on the simulation thread with no window: printed
// bytes stream to an output file, read services take their input from an
// input file, and an event loop on the calling thread drives the timers.
// The program runs until it ends, stops on an error or meets the step limit.
class HeadlessRun : public QObject {
    Q_OBJECT

public:
    HeadlessRun(SimThread& thread, std::FILE* input, std::FILE* output, std::FILE* messages);
    ~HeadlessRun() override;

    // The machine must hold runnable code. maxSteps 0 means no limit.
    RunOutcome run(uint32_t maxSteps);

private:
    void connectConsole();
    void connectReports();
    void countInstructions();

    // Simulation-thread side of the read services.
    void answerLine(char* buffer, int size);
    void answerChar();

    SimThread& thread;
    std::FILE* input;
    std::FILE* output;
    std::FILE* messages;
    std::vector<std::unique_ptr<MipsTimer>> timers;

    QMutex reportLock;
    bool stoppedByReport = false;
    bool exitWithValue = false;
    uint32_t reportPc = 0;
    QString stopMessage;

    uint64_t executed = 0;
    uint32_t lastCounter = 0;
    bool finished = false;
};
