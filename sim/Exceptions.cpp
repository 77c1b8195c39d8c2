#include "Machine.h"
#include "MachineHost.h"

namespace {

// Texts for the cause bits 12..17 of the FPU status, in bit order.
constexpr const char* fpuCauseTexts[6] = {
    "Inexact operation - ",   "Underflow - ",         "Overflow - ",
    "Division by zero - ",    "Invalid operation - ", "Unimplemented operation - ",
};

constexpr uint32_t fpuCauseMask = 0x3F000;
constexpr uint32_t causeBranchDelay = 0x80000000;
constexpr uint32_t causeExcCodeMask = 0x7C;
constexpr uint32_t interruptBits = 0xFF00;

QString hex8(uint32_t value)
{
    return QString::number(value, 16).rightJustified(8, QLatin1Char('0'));
}

} // namespace

// Shifts each pair up one place and clears the current pair: 0x03 becomes 0x0C, so bit 0 stays
// clear until the pop.
void Machine::pushStatusModeStack()
{
    cp0[Cp0Status] = (cp0[Cp0Status] & ~0x3Fu) | ((cp0[Cp0Status] << 2) & 0x3F);
}

// Shifts the pairs down, leaving bits 4..5 as they were: 0x3C becomes 0x3F.
void Machine::popStatusModeStack()
{
    cp0[Cp0Status] = (cp0[Cp0Status] & ~0xFu) | ((cp0[Cp0Status] >> 2) & 0xF);
}

void Machine::raiseException(uint32_t code, bool asInterrupt)
{
    // A clear bit 1 in fetchValid is taken as the delay slot of a branch.
    const bool inDelaySlot = !(fetchValid & 2);
    uint32_t& cause = cp0[Cp0Cause];
    cause = (cause & ~(causeExcCodeMask | causeBranchDelay)) | ((code & 31) << 2) |
            (inDelaySlot ? causeBranchDelay : 0);
    // Codes 0, 4 and 5 outside interrupts point EPC at the current instruction, backed up to its
    // branch in a delay slot; codes from 8 up and interrupts point it at the next fetch address.
    if (!(code & 8) && !asInterrupt)
        cp0[Cp0Epc] = pcPipe[0] - (inDelaySlot && delayedBranches ? 4 : 0);
    else
        cp0[Cp0Epc] = pcPipe[1];

    if (kernelHandlesExceptions) {
        pushStatusModeStack();
        // Each code has an 8-byte vector: syscall (8) goes to kernelVectorBase + 64.
        pcPipe[1] = kernelVectorBase + code * 8;
        if (delayedBranches) pcPipe[2] = pcPipe[1] + 4;
        fetchValid &= ~2;
        return;
    }

    QString message = QString("Exception #%1 at PC 0x%2").arg(code).arg(hex8(pcPipe[0]));
    message += QString::fromLatin1(exceptionText(code));
    if (code == ExcFloatingPoint) {
        for (int bit = 0; bit < 6; ++bit)
            if (fcsr & (1u << (12 + bit))) message += QString::fromLatin1(fpuCauseTexts[bit]);
        message += QLatin1String("Floating point exception.\n");
        // Cause bits are cleared once listed, so a later report does not repeat them.
        fcsr &= ~fpuCauseMask;
    }
    if (thread) thread->notifyError(message, true, UnknownError);
    setPauseRequested(1);
    setAttention(1);
}

void Machine::reportError(errorCode code, bool fatal)
{
    const QString text =
        QString::fromLatin1(errorMessage(code)) + QString(" at PC 0x%1").arg(hex8(pcPipe[0]));
    bool sentFatal;
    // Only the fatal argument pauses the run; sentFatal is just what the front end is told. Codes
    // up to FileFailedToOpen are warnings, 7..11 are fatal unless the program's kernel takes
    // exceptions, and the rest are always fatal.
    if (fatal)
        sentFatal = true;
    else if (code <= FileFailedToOpen)
        sentFatal = false;
    else if (code <= UserBreak)
        sentFatal = !kernelHandlesExceptions;
    else
        sentFatal = true;
    if (thread) thread->notifyError(text, sentFatal, code);
    if (fatal) {
        setPauseRequested(1);
        setAttention(1);
    }
}

bool Machine::raiseInterrupt(uint32_t line)
{
    if (line > 7) return false;
    uint32_t& cause = cp0[Cp0Cause];
    // The pending bit is set even when the checks below refuse delivery, so it stays visible in
    // Cause.
    cause = (cause & ~causeExcCodeMask) | (0x100u << line);
    if (!(cause & cp0[Cp0Status] & interruptBits)) return false;
    if (interruptHandler[line] == 0 && userMode()) return false;
    if (!(cp0[Cp0Status] & 1)) return false;
    if (line == 1) {
        raiseException(ExcInterrupt, true);
        return true;
    }
    interruptPending = 1;
    setAttention(1);
    return true;
}

void Machine::takeInterrupt()
{
    const uint32_t pending = cp0[Cp0Cause] & cp0[Cp0Status] & interruptBits;
    if (!pending) return;
    // The highest enabled line wins; the loop ends because pending holds some bit of 8..15.
    int line = 7;
    while (!(pending & (0x100u << line))) --line;
    // Without a handler, the bit stays pending.
    if (interruptHandler[line] == 0) return;

    // The loop delivers before the instruction at PC. When PC is a delay slot,
    // the return must restart the branch: BD marks it, and the return subtracts 4.
    const bool inDelaySlot = delayedBranches && !(fetchValid & 2);
    uint32_t& cause = cp0[Cp0Cause];
    cause = (cause & ~(causeExcCodeMask | causeBranchDelay)) | (inDelaySlot ? causeBranchDelay : 0);
    fetchValid &= ~2;
    // ra is kept in CP0 and replaced by interruptReturnAddress, so a return through ra reaches it;
    // returnFromInterrupt restores ra.
    cp0[Cp0SavedRa] = gpr[RegRa];
    gpr[RegRa] = interruptReturnAddress;
    cp0[Cp0Epc] = pcPipe[0];
    pushStatusModeStack();
    pcPipe[1] = interruptHandler[line];
    pcPipe[2] = interruptHandler[line] + 4;
}

void Machine::returnFromInterrupt()
{
    uint32_t target = cp0[Cp0Epc];
    // Example: EPC 0x400010 flagged as a delay slot resumes at 0x40000C, the branch.
    if ((cp0[Cp0Cause] & causeBranchDelay) && delayedBranches) target -= 4;
    popStatusModeStack();
    // Re-enabling may uncover a line raised meanwhile; it is flagged again rather than lost.
    if (cp0[Cp0Cause] & cp0[Cp0Status] & interruptBits) {
        setAttention(1);
        interruptPending = 1;
    }
    gpr[RegRa] = cp0[Cp0SavedRa];
    returnTo(target);
}

void Machine::opRfe()
{
    popStatusModeStack();
    if (cp0[Cp0Cause] & cp0[Cp0Status] & interruptBits) {
        setAttention(1);
        interruptPending = 1;
    }
}

void Machine::opMfc0()
{
    // Bit 1 set with bit 28 clear makes CP0 unusable here.
    if ((cp0[Cp0Status] & 0x10000002) == 2) {
        raiseException(ExcCoprocessorUnusable);
        return;
    }
    gpr[fieldRt()] = cp0[fieldRd()];
}

void Machine::opMtc0()
{
    if ((cp0[Cp0Status] & 0x10000002) == 2) {
        raiseException(ExcCoprocessorUnusable);
        return;
    }
    cp0[fieldRd()] = gpr[fieldRt()];
}
