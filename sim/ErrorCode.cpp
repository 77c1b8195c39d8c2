/*
 * Maps error codes and exception codes to fixed message strings. An error code outside the table
 * gives the Unknown Error text, and an exception code of 16 or above gives an empty string.
 * Neither lookup reads outside its array.
 */
#include "ErrorCode.h"

namespace {

// The array is indexed by error code, so the order of its entries has to follow the numbering of
// the codes.
constexpr const char* errorMessages[errorCodeCount] = {
    "Unknown Error",
    "Floating Point Divide By Zero",
    "Floating Point Overflow",
    "Floating Point Underflow",
    "Invalid Operation",
    "Inexact Result",
    "File failed to open",
    "Coprocessor Unusable",
    "Undefined Instruction",
    "Kernel restricted instruction executed from user program",
    "Overflow Occurred",
    "User Break",
    "Attempted Access to Uninitialized Memory",
    "Exit statement reached",
    "Illegal Parameter",
    "Insufficient Memory",
};

// The texts keep their historical spelling: programs and course notes quote them.
constexpr const char* exceptionTexts[16] = {
    "\nUnexpected interrupt.\n",
    "\nTLB modification exception.\n",
    "\nTLB exception (load or instruction fetch).\n",
    "\nTLB exception (store).\n",
    "\nAddress error exception(load or instruction fetch)  misaligned or privledged.\n",
    "\nAddress error exception(store)  misaligned or priviledged.\n",
    "\nBus error exception (load or instruction fetch).\n",
    "\nBus error exception (store).\n",
    "\nSyscall exception).\n",
    "\nBreakpoint exception.\n",
    "\nReserved instruction.\n",
    "\nCoprocessor Unusable exception.\n",
    "\nArithmetic Overflow exception.\n",
    "",
    "",
    "", // code 15 is composed from the FPU cause bits
};

} // namespace

const char* errorMessage(int code)
{
    // Negative codes and codes at or above errorCodeCount both fall back to the UnknownError
    // entry.
    if (code < 0 || code >= errorCodeCount) return errorMessages[UnknownError];
    return errorMessages[code];
}

const char* exceptionText(uint32_t code)
{
    // The text is indexed by exception code. Codes 13 to 15 have no text here and return an empty
    // string.
    return code < 16 ? exceptionTexts[code] : "";
}
