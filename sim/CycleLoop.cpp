#include "Machine.h"
#include "MachineHost.h"

#include <cstring>

uint32_t Machine::run()
{
    runStartCount = cp0[Cp0Random];
    if (thread) thread->waitForRunPermit();
    if (!getPauseRequested() && thread) thread->notifyStartPeriodicRefresh();
    runLoop();
    return runResult;
}

// The word at PC, for showing while paused; ir is kept when PC has no page.
uint32_t Machine::fetchForDisplay()
{
    uint32_t address = pcPipe[0];
    if ((fetchValid & 1) && (address & 0xFFC)) return *fetchPointer;
    const uint8_t* page = memory->pageFor(address, false);
    if (!page) return ir;
    uint32_t word;
    std::memcpy(&word, page + (address & 0xFFC), 4);
    return word;
}

void Machine::runLoop()
{
    // The loop is compiled once for each delay-slot mode and step-limit state
    // so that neither costs anything extra when unused; both only change while
    // the machine waits.
    for (;;) {
        const bool changed = stepLimited
                                 ? (delayedBranches ? runCycles<1, 1>() : runCycles<0, 1>())
                                 : (delayedBranches ? runCycles<1, 0>() : runCycles<0, 0>());
        if (!changed) return;
    }
}

void Machine::setStepLimit(uint32_t count)
{
    stepLimitCount = cp0[Cp0Random] - count;
    stepLimitReached = 0;
    stepLimited = count != 0 ? 1 : 0;
}

void Machine::clearStepLimit()
{
    stepLimited = 0;
    stepLimitReached = 0;
}

// Everything the loop does when the attention byte is set: leave for the
// other delay-slot mode or step-limit state, pause for the front end, take an
// interrupt, or clear the byte. Kept out of line so that the loop's own
// cycle stays small.
template <int delayed, int limited>
Machine::Attended Machine::attend()
{
    if (delayedBranches != delayed || stepLimited != limited) return Attended::LeaveLoop;
    ir = fetchForDisplay();
    const bool resumed = resumedInOtherMode;
    resumedInOtherMode = false;
    if (getProgramEnded() || getPauseRequested()) {
        // A pause that ended in the other mode has taken its permit: this loop
        // goes on without waiting for another.
        if (!resumed) {
            pauseForFrontEnd();
            gpr[0] = 0; // the front end may have written it while paused
            if (delayedBranches != delayed || stepLimited != limited) {
                resumedInOtherMode = true;
                return Attended::LeaveLoop;
            }
        }
    } else if (interruptPending && (cp0[Cp0Status] & 1)) {
        if (kernelHandlesExceptions)
            raiseException(ExcInterrupt);
        else
            takeInterrupt();
        interruptPending = ((cp0[Cp0Cause] & cp0[Cp0Status] & 0xFF00) != 0);
        // The handler's first instruction is the next one executed: move the
        // pipeline on without executing the instruction at PC.
        advancePipeline<delayed>();
        return Attended::SkipCycle;
    } else {
        // A halt may set its flags between the test above and this clear; the
        // exchange orders the clear before a second look, so the request is
        // either seen here or keeps attention set.
        attention.exchange(0, std::memory_order_acq_rel);
        if (getProgramEnded() || getPauseRequested()) attention.store(1, std::memory_order_relaxed);
    }
    return Attended::RunCycle;
}

template <int delayed, int limited>
bool Machine::runCycles()
{
    // The table's address stays in a register for the whole loop rather than
    // being formed again at every dispatch.
    const Operation* table = decodeTable.data();
    asm("" : "+r"(table));
    gpr[0] = 0;
    // PC, the fast-fetch shift register and the fetch pointer are carried
    // from one cycle to the next in locals. Only the loop itself reads the
    // fetch pointer: it is written back before anything else can run, and an
    // instruction that moves PC clears a bit of the shift register instead.
    uint32_t address = pcPipe[0];
    int32_t valid = fetchValid;
    const uint32_t* next = fetchPointer;
    for (;;) {
        if (__builtin_expect(attention.load(std::memory_order_relaxed) != 0, 0)) {
            fetchPointer = next;
            const Attended attended = attend<delayed, limited>();
            if (attended == Attended::LeaveLoop) return true;
            address = pcPipe[0];
            valid = fetchValid;
            next = fetchPointer;
            if (attended == Attended::SkipCycle) continue;
        }

        // Sequential fetches within a page read through the fetch pointer. A PC
        // that is not word aligned (after a JALR) fetches its containing word and
        // always looks up its page when it reaches a page's first word.
        const uint32_t* word;
        if (__builtin_expect((valid & 1) && (address & 0xFFC), 1)) {
            word = next;
        } else {
            // Taken branches land here: the lookup is inlined. The device window
            // never has a page, so it fails here like unmapped memory.
            const uint8_t* page = memory->peekPage(address);
            if (!page) {
                fetchPointer = next;
                reportError(UninitializedMemory, true);
                return false;
            }
            word = reinterpret_cast<const uint32_t*>(page + (address & 0xFFC));
        }
        ir = *word;
        next = word + 1;

        // SPECIAL is dispatched here rather than through its escape entry: the
        // same table entry, one call fewer on the commonest instructions. The
        // region is chosen without a branch, which would only mispredict on
        // code that mixes the two.
        const uint32_t opcode = ir >> 26;
        const Operation* const primary = table + primaryBase;
        const int32_t special = int32_t(ir & 63) + (specialBase - primaryBase);
        const int32_t isSpecial = -int32_t(opcode == 0);
        primary[int32_t(opcode) + (special & isSpecial)](*this);

        --cp0[Cp0Random];
        if (limited && cp0[Cp0Random] == stepLimitCount) {
            stepLimitReached = 1;
            stepLimited = 0;
            setPauseRequested(1);
            setAttention(1);
        }
        gpr[0] = 0;
        address = advancePipeline<delayed>();
        valid = fetchValid;
    }
}

// PC = next PC; with delay slots next PC = after-next PC; the entry that
// follows the sequential path moves on by one word. Then the fast-fetch
// shift register moves on by one instruction.
template <int delayed>
inline uint32_t Machine::advancePipeline()
{
    const uint32_t next = pcPipe[1];
    pcPipe[0] = next;
    if (delayed) {
        pcPipe[1] = pcPipe[2];
        pcPipe[2] += 4;
    } else {
        pcPipe[1] = next + 4;
    }
    fetchValid >>= 1;
    return next;
}

bool Machine::setPc(uint32_t address)
{
    fetchValid = static_cast<int32_t>(0xFFFFFFFE);
    address &= ~3u;
    pcPipe[0] = address;
    pcPipe[1] = address + 4;
    pcPipe[2] = address + 8;
    const uint8_t* page = memory->pageFor(address, true);
    if (!page) return false;
    fetchPointer = reinterpret_cast<const uint32_t*>(page + (address & Memory::pageOffsetMask));
    ir = *fetchPointer;
    return true;
}

void Machine::setEntryPoint(uint32_t address)
{
    entryPoint = address;
    codeLoaded = setPc(address) ? 1 : 0;
}

void Machine::pauseForFrontEnd()
{
    if (!thread) return;
    thread->notifyStopPeriodicRefresh();
    thread->notifyRefreshOnce();
    thread->waitForRunPermit();
    if (!getPauseRequested()) thread->notifyStartPeriodicRefresh();
}

void Machine::addBreakpoint(uint32_t address)
{
    if (address == 0) return;
    for (uint32_t held : breakpointAddr)
        if (held == address) return;
    int slot;
    if (breakpointCount < 1) {
        slot = 0;
        breakpointCount = 1;
    } else if (breakpointAddr[0] == 0) {
        slot = 0;
    } else {
        slot = 1;
        while (slot < breakpointCount && breakpointAddr[slot] != 0) ++slot;
        if (slot == breakpointCount) {
            if (slot >= breakpointSlots) return;
            ++breakpointCount;
        }
    }
    breakpointAddr[slot] = address;
    breakpointWord[slot] = memory->readWord(address);
    memory->writeWord(address, (userBreakCodeBase + uint32_t(slot)) * 64 + 13);
}

void Machine::removeBreakpoint(uint32_t address)
{
    if (breakpointCount < 1 || address == 0) return;
    for (int slot = 0; slot < breakpointCount; ++slot) {
        if (breakpointAddr[slot] != address) continue;
        memory->writeWord(address, breakpointWord[slot]);
        breakpointAddr[slot] = 0;
        breakpointWord[slot] = 0;
        return;
    }
}

void Machine::clearBreakpoints()
{
    for (int slot = 0; slot < breakpointCount; ++slot) {
        if (breakpointAddr[slot] == 0) continue;
        memory->writeWord(breakpointAddr[slot], breakpointWord[slot]);
        breakpointAddr[slot] = 0;
        breakpointWord[slot] = 0;
    }
    breakpointCount = 0;
}

void Machine::opBreak()
{
    setAttention(1);
    const uint32_t code = fieldCode();
    if (code < userBreakCodeBase) {
        raiseException(ExcBreakpoint);
        return;
    }
    if (code == stepOverBreakCode) {
        memory->writeWord(pcPipe[0], stepOverWord);
        stepOverAddr = noStepOver;
        ir = stepOverWord;
    } else {
        ir = breakpointWord[code & 0xFF];
    }
    setPauseRequested(1);
    pauseForFrontEnd();
    // While paused the front end may have set PC (a program was loaded): the
    // fetch pointer then still points at the word now being executed, so the
    // next fetch goes through the page lookup.
    fetchValid &= ~2;
    // The replaced instruction executes once, in place of the BREAK.
    decodeTable[primaryBase + (ir >> 26)](*this);
}

void Machine::stepOver()
{
    const bool isCall = (ir >> 26) == 3 || (ir & 0xFC00003F) == 9 ||
                        ((ir >> 26) == 1 && (fieldRt() & 16));
    if (!isCall) {
        setPauseRequested(1);
        setAttention(1);
        return;
    }
    if (stepOverAddr != noStepOver) memory->writeWord(stepOverAddr, stepOverWord);
    stepOverAddr = pcPipe[0] + (4u << delayedBranches);
    stepOverWord = memory->readWord(stepOverAddr);
    memory->writeWord(stepOverAddr, stepOverBreakWord);
    setPauseRequested(0);
}

void Machine::runUntilReturn()
{
    returnWatch = 1;
    returnWatchLink = 0;
    setPauseRequested(0);
    returnWatchSp = static_cast<int32_t>(gpr[RegSp]);
}

void Machine::recordCallLink(uint32_t link)
{
    if (returnWatch && static_cast<int32_t>(gpr[RegSp]) >= returnWatchSp) returnWatchLink = link;
}

// A return that leaves the watched function ends Run Until Return; the jump
// itself still happens and the machine pauses before the next instruction.
void Machine::returnTo(uint32_t target)
{
    if (returnWatch && static_cast<int32_t>(gpr[RegSp]) >= returnWatchSp &&
        target != returnWatchLink) {
        returnWatchSp = 0x7FFFFFFF;
        returnWatch = 0;
        setPauseRequested(1);
        setAttention(1);
    }
    transferTo(target);
}
