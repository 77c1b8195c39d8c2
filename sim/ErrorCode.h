#pragma once

#include <cstdint>

// The simulator's own reports, sent to the front end beside a message text.
enum errorCode : int {
    UnknownError = 0,
    FloatingPointDivideByZero = 1,
    FloatingPointOverflow = 2,
    FloatingPointUnderflow = 3,
    InvalidOperation = 4,
    InexactResult = 5,
    FileFailedToOpen = 6,
    CoprocessorUnusable = 7,
    UndefinedInstruction = 8,
    KernelRestrictedInstruction = 9,
    OverflowOccurred = 10,
    UserBreak = 11,
    UninitializedMemory = 12,
    ExitStatementReached = 13,
    IllegalParameter = 14,
    InsufficientMemory = 15,
};

inline constexpr int errorCodeCount = 16;

// Message of a report; "Unknown Error" for values outside the table.
const char* errorMessage(int code);

// MIPS exception codes (Cause ExcCode) raised by this machine.
enum ExceptionCode : uint32_t {
    ExcInterrupt = 0,
    ExcAddressLoad = 4,
    ExcAddressStore = 5,
    ExcSyscall = 8,
    ExcBreakpoint = 9,
    ExcReservedInstruction = 10,
    ExcCoprocessorUnusable = 11,
    ExcOverflow = 12,
    ExcFloatingPoint = 15,
};

// Text appended to "Exception #n at PC 0x..." for exception codes 0..15.
const char* exceptionText(uint32_t code);
