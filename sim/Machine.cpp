/*
 * Constructs and resets the machine. Each constructor first creates or takes its memory. It then
 * calls construct, which clears the program name, directory, heap free lists and symbols and calls
 * reset. reset returns the registers, status, pipeline start, stack marker and run-control flags
 * to their starting values.
 */
#include "Machine.h"

#include <cstring>

#include "Console.h"

// Memory is made in the initializer because reset, reached through construct, writes the stack
// marker into it.
Machine::Machine() : memory(std::make_unique<Memory>(*this))
{
    construct();
}

Machine::Machine(MachineHost* host) : memory(std::make_unique<Memory>(*this)), thread(host)
{
    construct();
}

Machine::Machine(std::unique_ptr<Memory> ownMemory, MachineHost* host)
    : memory(std::move(ownMemory)), thread(host)
{
    construct();
}

Machine::~Machine() = default;

void Machine::construct()
{
    programName = QString::fromLatin1(defaultProgramName);
    programDir.clear();
    heapBlocks.clear();
    symbols.clear();
    reset();
}

void Machine::reset()
{
    interruptPending = 0;
    kernelHandlesExceptions = 0;
    std::memset(gpr, 0, sizeof gpr);
    std::memset(cp0, 0, sizeof cp0);
    std::memset(fpr, 0, sizeof fpr);
    // The handles are dropped, not closed: a program may have left them open.
    for (std::FILE*& file : openFiles) file = nullptr;
    cp0[Cp0Status] = 3;
    openFileCount = 0;
    pcPipe[0] = textStart;
    fetchValid = static_cast<int32_t>(0xFFFFFFFE);
    hi = lo = 0;
    gpr[RegSp] = initialSp;
    gpr[RegGp] = initialGp;
    // Status 3 masked by 0x00FF00FF, plus 0x20000000 and 0x0200, gives 0x20000203, the value of
    // initialStatus.
    cp0[Cp0Status] = (cp0[Cp0Status] & 0x00FF00FF) | 0x20000000 | 0x0200;
    fcsr = 0;
    fcr0 = fpuImplementation;
    static const char bottomOfStack[] = "Bottom of Stack";
    // sizeof counts the terminating NUL, so 16 bytes are written starting at initialSp.
    for (uint32_t n = 0; n < sizeof bottomOfStack; ++n)
        memory->writeByte(initialSp + n, uint8_t(bottomOfStack[n]));
    breakpointCount = 0;
    programName = QString::fromLatin1(defaultProgramName);
    codeLoaded = 0;
    setAttention(0);
    returnWatch = 0;
    setPauseRequested(0);
    setProgramEnded(0);
    returnWatchSp = 0x7FFFFFFF;
    returnWatchLink = 0;
    stepOverAddr = noStepOver;
    delayedBranches = 0;
}

void Machine::setConsole(Console* newConsole)
{
    console = newConsole;
    // Hands the device block to the console, which builds its window from it.
    if (console != nullptr) console->setDevice(&memory->device());
}

void Machine::endProgram(uint32_t result)
{
    setProgramEnded(1);
    setAttention(1);
    runResult = result;
}
