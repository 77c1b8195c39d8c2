#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <array>
#include <atomic>
#include <map>
#include <memory>

#include "ErrorCode.h"
#include "Memory.h"

class Console;
class MachineHost;

// One simulated MIPS R2000-class computer. Every instruction handler and
// system service is an operation of this class working directly on its fields.
class Machine {
public:
    // A decode-table entry: calls one member operation. Plain function pointers
    // make the dispatch a single indirect call.
    using Operation = void (*)(Machine&);

    static constexpr uint32_t textStart = 0x00400000;
    static constexpr uint32_t initialSp = 0x7FFFEFF0;
    static constexpr uint32_t initialGp = 0x10008000;
    static constexpr uint32_t initialStatus = 0x20000203;
    static constexpr uint32_t fpuImplementation = 0x00000280;
    static constexpr uint32_t interruptReturnAddress = 0x80000123;
    static constexpr uint32_t kernelVectorBase = 0x80000000;
    static constexpr uint32_t noStepOver = 1;
    static constexpr uint32_t stepOverBreakWord = 0x0200400D;
    static constexpr uint32_t stepOverBreakCode = 0x80100;
    static constexpr uint32_t userBreakCodeBase = 0x80000;
    static constexpr int breakpointSlots = 256;
    static constexpr int fileSlots = 256;
    static constexpr const char* defaultProgramName = "new.asm";

    // cp0 register numbers with an architectural role here.
    enum Cp0Register { Cp0Random = 1, Cp0Status = 12, Cp0Cause = 13, Cp0Epc = 14, Cp0SavedRa = 31 };
    enum GprName { RegZero = 0, RegV0 = 2, RegA0 = 4, RegA1 = 5, RegA2 = 6, RegGp = 28,
                   RegSp = 29, RegRa = 31 };

    Machine();
    explicit Machine(MachineHost* host);
    Machine(std::unique_ptr<Memory> ownMemory, MachineHost* host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void reset();
    void setConsole(Console* newConsole);
    void endProgram(uint32_t result);

    // Accessors of the run-control state.
    uint8_t getDelayedBranches() const { return delayedBranches; }
    void setDelayedBranches(uint8_t on) { delayedBranches = on ? 1 : 0; }
    uint8_t getCodeLoaded() const { return codeLoaded; }
    void setCodeLoaded(uint8_t on) { codeLoaded = on; }
    uint8_t getPauseRequested() const { return pauseRequested.load(std::memory_order_relaxed); }
    void setPauseRequested(uint8_t on) { pauseRequested.store(on, std::memory_order_relaxed); }
    uint8_t getAttention() const { return attention.load(std::memory_order_relaxed); }
    // Release: the flags a command set before it are seen by the loop that
    // takes attention back.
    void setAttention(uint8_t on) { attention.store(on, std::memory_order_release); }
    uint8_t getProgramEnded() const { return programEnded.load(std::memory_order_relaxed); }
    void setProgramEnded(uint8_t on) { programEnded.store(on, std::memory_order_relaxed); }
    uint32_t getRunResult() const { return runResult; }
    void setRunResult(uint32_t value) { runResult = value; }
    Console* getConsole() const { return console; }
    const QString& getProgramName() const { return programName; }
    void setProgramName(const QString& name) { programName = name; }
    uint32_t getEntryPoint() const { return entryPoint; }
    void orKernelHandlesExceptions(uint32_t value) { kernelHandlesExceptions |= (value >> 31) & 1; }
    MachineHost* host() const { return thread; }

    uint32_t pc() const { return pcPipe[0]; }
    uint32_t nextPc() const { return pcPipe[1]; }

    // Cycle and run control.
    uint32_t run();
    void runLoop();
    bool setPc(uint32_t address);
    void setEntryPoint(uint32_t address);
    void pauseForFrontEnd();
    void addBreakpoint(uint32_t address);
    void removeBreakpoint(uint32_t address);
    void clearBreakpoints();
    void stepOver();
    void runUntilReturn();
    // Pauses the machine once `count` more instructions have executed (0: no
    // limit). Set only while the machine waits; stepLimitReached tells that
    // the limit, not the program, made it pause.
    void setStepLimit(uint32_t count);
    void clearStepLimit();
    bool getStepLimitReached() const { return stepLimitReached != 0; }

    // Exceptions, reports and interrupts.
    void raiseException(uint32_t code, bool asInterrupt = false);
    void reportError(errorCode code, bool fatal);
    bool raiseInterrupt(uint32_t line);
    void takeInterrupt();

    // The simulated heap.
    uint32_t heapAlloc(int32_t size);
    void heapFree(uint32_t payload);

    // The decode table: six regions of member operations (see DecodeTable.cpp).
    static constexpr int cp0FunctionBase = 0;
    static constexpr int cp0BranchBase = 64;
    static constexpr int cp0OperationBase = 96;
    static constexpr int regimmBase = 128;
    static constexpr int specialBase = 160;
    static constexpr int primaryBase = 224;
    static constexpr int decodeTableSize = 288;
    static const std::array<Operation, decodeTableSize> decodeTable;

    // Fields, in the order the machine record lists them.
    uint32_t fpr[32] = {};             // raw bits of $f0..$f31
    uint32_t breakpointAddr[breakpointSlots] = {};
    uint32_t breakpointWord[breakpointSlots] = {};
    int32_t breakpointCount = 0;
    Console* console = nullptr;
    uint32_t cp0[32] = {};
    uint32_t fcr0 = 0;
    uint32_t fcsr = 0;
    QString programName;
    QString programDir;
    int32_t openFileCount = 0;
    std::FILE* openFiles[fileSlots] = {};
    uint32_t openFileInfo[fileSlots] = {};
    uint32_t ir = 0;
    int32_t returnWatchSp = 0x7FFFFFFF;
    uint32_t returnWatchLink = 0;
    uint32_t lo = 0;
    uint32_t hi = 0;
    std::unique_ptr<Memory> memory;
    uint32_t pcPipe[3] = {};
    uint32_t gpr[32] = {};
    uint32_t runResult = 0;
    uint32_t runStartCount = 0;
    const uint32_t* fetchPointer = nullptr;
    int32_t fetchValid = static_cast<int32_t>(0xFFFFFFFE);
    uint32_t entryPoint = 0;
    uint32_t stepOverAddr = noStepOver;
    uint32_t stepOverWord = 0;
    uint32_t interruptHandler[8] = {};
    uint8_t codeLoaded = 0;
    uint8_t delayedBranches = 0;
    uint8_t interruptPending = 0;
    uint8_t kernelHandlesExceptions = 0;
    // Written by the front end's thread and read once per instruction; a relaxed
    // atomic byte compiles to a plain byte access but is a defined data exchange.
    std::atomic<uint8_t> attention{0};
    uint8_t returnWatch = 0;
    uint8_t stepLimited = 0;
    uint8_t stepLimitReached = 0;
    uint32_t stepLimitCount = 0;
    std::atomic<uint8_t> pauseRequested{0};
    std::atomic<uint8_t> programEnded{0};
    MachineHost* thread = nullptr;
    std::map<uint32_t, std::deque<uint32_t>> heapBlocks;
    std::map<QString, uint32_t> symbols;

    // Instruction fields of ir.
    uint32_t fieldRs() const { return (ir >> 21) & 31; }
    uint32_t fieldRt() const { return (ir >> 16) & 31; }
    uint32_t fieldRd() const { return (ir >> 11) & 31; }
    uint32_t fieldSa() const { return (ir >> 6) & 31; }
    uint32_t fieldFunct() const { return ir & 63; }
    uint32_t fieldImm() const { return ir & 0xFFFF; }
    uint32_t signedImm() const { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ir & 0xFFFF))); }
    uint32_t fieldCode() const { return (ir >> 6) & 0xFFFFF; }
    bool userMode() const { return (cp0[Cp0Status] & 2) != 0; }

    // Instruction operations. Escapes dispatch into the further regions.
    void opReserved();
    void opNothing();
    void opCoprocessorUnusable();
    void opSpecial();
    void opRegimm();
    void opCop0();
    void opBc0();
    void opCo();

    void opSll();
    void opSrl();
    void opSra();
    void opSllv();
    void opSrlv();
    void opSrav();
    void opJr();
    void opJalr();
    void opSyscall();
    void opBreak();
    void opMfhi();
    void opMthi();
    void opMflo();
    void opMtlo();
    void opMult();
    void opMultu();
    void opDiv();
    void opDivu();
    void opAdd();
    void opAddu();
    void opSub();
    void opSubu();
    void opAnd();
    void opOr();
    void opXor();
    void opNor();
    void opSlt();
    void opSltu();

    void opBltz();
    void opBgez();
    void opBltzal();
    void opBgezal();

    void opJ();
    void opJal();
    void opBeq();
    void opBne();
    void opBlez();
    void opBgtz();
    void opAddi();
    void opAddiu();
    void opSlti();
    void opSltiu();
    void opAndi();
    void opOri();
    void opXori();
    void opLui();
    void opCop1();
    void opLb();
    void opLh();
    void opLwl();
    void opLw();
    void opLbu();
    void opLhu();
    void opLwr();
    void opSb();
    void opSh();
    void opSwl();
    void opSw();
    void opSwr();
    void opLwc1();
    void opSwc1();

    void opMfc0();
    void opMtc0();
    void opRfe();

    // Floating-point coprocessor. opCop1 dispatches on rs; formats S, D and W
    // dispatch on funct through their own tables and run in the arithmetic
    // frame (FloatingPoint.cpp).
    static constexpr uint32_t fcsrRoundingMask = 3;
    static constexpr int fcsrFlagsShift = 2;
    static constexpr int fcsrEnablesShift = 7;
    static constexpr int fcsrCauseShift = 12;
    static constexpr uint32_t fcsrCauseMask = 0x3Fu << fcsrCauseShift;
    static constexpr uint32_t fcsrFlagsMask = 0x1Fu << fcsrFlagsShift;
    static constexpr uint32_t fcsrCondition = 1u << 23;
    // Cause, enable and flag bits, each field shifted down to bit 0.
    enum FpuCause : uint32_t {
        FpuInexact = 1,
        FpuUnderflow = 2,
        FpuOverflow = 4,
        FpuDivideByZero = 8,
        FpuInvalid = 16,
        FpuUnimplemented = 32,
    };
    using FpuOperation = void (Machine::*)();
    static constexpr uint32_t fpuCop1Operations = 32;
    static const FpuOperation cop1Operations[fpuCop1Operations];

    uint32_t fieldFs() const { return (ir >> 11) & 31; }
    uint32_t fieldFt() const { return (ir >> 16) & 31; }
    uint32_t fieldFd() const { return (ir >> 6) & 31; }
    // A double lives in an even/odd pair, low word in the even register.
    uint64_t fprPair(uint32_t reg) const
    {
        return static_cast<uint64_t>(fpr[reg | 1]) << 32 | fpr[reg & ~1u];
    }
    void setFprPair(uint32_t reg, uint64_t bits)
    {
        fpr[reg & ~1u] = static_cast<uint32_t>(bits);
        fpr[reg | 1] = static_cast<uint32_t>(bits >> 32);
    }
    void addFpuCause(uint32_t causes) { fcsr |= (causes & 0x3F) << fcsrCauseShift; }
    bool fpuEnabled(uint32_t cause) const { return (fcsr >> fcsrEnablesShift) & cause; }
    void runFpuFrame(FpuOperation operation, uint32_t evenMask);
    void completeFpuOperation();

    void opMfc1();
    void opCfc1();
    void opMtc1();
    void opCtc1();
    void opBc1();
    void opBc1f();
    void opBc1t();
    void opFormatS();
    void opFormatD();
    void opFormatW();
    void opCop1Unimplemented();
    void opFpUnimplemented();
    void opAddS();
    void opSubS();
    void opMulS();
    void opDivS();
    void opAbsS();
    void opMovS();
    void opNegS();
    void opAddD();
    void opSubD();
    void opMulD();
    void opDivD();
    void opAbsD();
    void opMovD();
    void opNegD();
    void opCvtSD();
    void opCvtDS();
    void opCvtSW();
    void opCvtDW();
    void opCvtWS();
    void opCvtWD();
    void opCompareS();
    void opCompareD();

    // System services ------------------------------------------------------
    // SYSCALL dispatches through this table: code 0 takes the service from
    // $v0 (1..17 only), codes 1..29 name the service directly.
    static constexpr int serviceCount = 30;
    static constexpr int v0ServiceLimit = 17;
    using Service = void (Machine::*)();
    static const Service serviceTable[serviceCount];

    void serviceByV0();
    void servicePrintInteger();
    void servicePrintSingle();
    void servicePrintDouble();
    void servicePrintString();
    void serviceReadInteger();
    void serviceReadSingle();
    void serviceReadDouble();
    void serviceReadString();
    void serviceAllocate();
    void serviceExit();
    void servicePrintCharacter();
    void serviceReadCharacter();
    void serviceOpenFile();
    void serviceReadFile();
    void serviceWriteFile();
    void serviceCloseFile();
    void serviceExitWithValue();
    void serviceFree();
    void serviceSeekFile();
    void serviceReadScreen();
    void serviceReserved21();
    void serviceSelectConsole();
    void serviceReserved23();
    void serviceSetInterruptHandler();
    void serviceReadDeviceRegister();
    void serviceWriteDeviceRegister();
    void serviceReadCounter();
    void serviceHoldScreenUpdates();
    void serviceRefreshScreen();

    // The integer of a console line: decimal, or 0x / 0o / 0b prefixed, with
    // any number of leading minus signs; wraps on overflow.
    static int32_t parseConsoleInt(const char* line);
    // The host open mode for the flags of the open service ("" = refuse).
    static QByteArray fileOpenMode(uint32_t flags, const QByteArray& path);

    // Object loading -------------------------------------------------------
    // Loads an object file; returns the entry address, or 0xFFFFFFFF when
    // there is no runnable code at it.
    uint32_t loadObject(const QString& path);

private:
    // Helpers of the system services (SystemServices.cpp, FileServices.cpp).
    void restartAtEntryPoint();
    bool openFileAt(uint32_t handle, std::FILE*& file);
    uint32_t transferFile(std::FILE* file, uint32_t address, uint32_t count, bool toMemory);
    bool copyToMemory(uint32_t address, const char* bytes, uint32_t count);
    bool readServiceString(uint32_t address, std::string& text);

private:
    void construct();
    // Runs cycles in one delay-slot mode; true when the mode changed, false
    // when an instruction could not be fetched.
    template <int delayed, int limited>
    bool runCycles();
    enum class Attended : uint8_t { RunCycle, SkipCycle, LeaveLoop };
    template <int delayed, int limited>
    [[gnu::noinline, gnu::cold]] Attended attend();
    template <int delayed>
    uint32_t advancePipeline();
    // Set when a pause ends with the delay-slot mode changed, so that the loop
    // of the new mode runs the command's instruction instead of pausing again.
    bool resumedInOtherMode = false;
    // The jump lands after the delay slot when there is one; the fetch at the
    // target looks up its page.
    void transferTo(uint32_t target)
    {
        if (delayedBranches) {
            pcPipe[2] = target;
            fetchValid &= ~4;
        } else {
            pcPipe[1] = target;
            fetchValid &= ~2;
        }
    }
    uint32_t linkAddress() const { return pcPipe[delayedBranches] + 4; }
    void branchIf(bool condition)
    {
        if (condition) transferTo(pcPipe[1] + (signedImm() << 2));
    }
    void recordCallLink(uint32_t link);
    void returnTo(uint32_t target);
    void returnFromInterrupt();
    void popStatusModeStack();
    void pushStatusModeStack();
    uint32_t loadAddress(uint32_t alignMask, bool& ok);
    uint32_t storeAddress(uint32_t alignMask, bool& ok);
    uint32_t fetchForDisplay();
};
