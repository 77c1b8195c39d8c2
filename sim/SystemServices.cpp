// The SYSCALL dispatcher and the services that do not touch host files.

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

#include "Console.h"
#include "HW.h"
#include "Machine.h"
#include "Memory.h"

// clang-format off
const Machine::Service Machine::serviceTable[Machine::serviceCount] = {
    &Machine::serviceByV0,                  //  0 service number in $v0
    &Machine::servicePrintInteger,          //  1
    &Machine::servicePrintSingle,           //  2
    &Machine::servicePrintDouble,           //  3
    &Machine::servicePrintString,           //  4
    &Machine::serviceReadInteger,           //  5
    &Machine::serviceReadSingle,            //  6
    &Machine::serviceReadDouble,            //  7
    &Machine::serviceReadString,            //  8
    &Machine::serviceAllocate,              //  9
    &Machine::serviceExit,                  // 10
    &Machine::servicePrintCharacter,        // 11
    &Machine::serviceReadCharacter,         // 12
    &Machine::serviceOpenFile,              // 13
    &Machine::serviceReadFile,              // 14
    &Machine::serviceWriteFile,             // 15
    &Machine::serviceCloseFile,             // 16
    &Machine::serviceExitWithValue,         // 17
    &Machine::serviceFree,                  // 18
    &Machine::serviceSeekFile,              // 19
    &Machine::serviceReadScreen,            // 20
    &Machine::serviceReserved21,            // 21
    &Machine::serviceSelectConsole,         // 22
    &Machine::serviceReserved23,            // 23
    &Machine::serviceSetInterruptHandler,   // 24
    &Machine::serviceReadDeviceRegister,    // 25
    &Machine::serviceWriteDeviceRegister,   // 26
    &Machine::serviceReadCounter,           // 27
    &Machine::serviceHoldScreenUpdates,     // 28
    &Machine::serviceRefreshScreen,         // 29
};
// clang-format on

namespace {

// Buffer size for the number-reading services; each forces the last byte to NUL, so at most 35
// characters of a line are ever parsed.
constexpr int numberLineSize = 36;
// Host buffer limit of the read-string service; a line longer than this is
// cut, whatever size the program claims its buffer has.
constexpr uint32_t maxStringBuffer = 65536;

// Goes through signed char so the top bit spreads: a byte 0xE9 comes back as 0xFFFFFFE9, while 'A'
// stays 0x41.
uint32_t signExtendByte(char c) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

// Numbers are printed and read in the C locale whatever the user's locale is.
locale_t cLocale() {
    // Created once, on the first call, and kept for the life of the process; every later call
    // returns the same handle.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

QString formatInCLocale(const char* format, double value) {
    // uselocale switches only the calling thread, and the previous setting is put back before
    // returning, so other code keeps the user's locale.
    const locale_t previous = uselocale(cLocale());
    char text[64];
    // snprintf never writes past the 64 bytes of text, cutting the output instead.
    std::snprintf(text, sizeof text, format, value);
    uselocale(previous);
    return QString::fromLatin1(text);
}

} // namespace

// Code 0 defers to $v0, codes 1 to serviceCount-1 call their table entry directly, and any larger
// code raises the syscall exception.
void Machine::opSyscall() {
    const uint32_t code = fieldCode();
    if (code >= static_cast<uint32_t>(serviceCount)) {
        raiseException(ExcSyscall);
        return;
    }
    (this->*serviceTable[code])();
}

// Index 0 is rejected along with anything above v0ServiceLimit, so this service never calls
// itself; v0ServiceLimit must stay below serviceCount for the table index to stay in range.
// Example: $v0 = 4 prints the string at $a0.
void Machine::serviceByV0() {
    const uint32_t service = gpr[RegV0];
    if (service < 1 || service > static_cast<uint32_t>(v0ServiceLimit)) {
        raiseException(ExcSyscall);
        return;
    }
    (this->*serviceTable[service])();
}

// Takes prefix letters X, O or B (either case) and '-' while the value is still zero, then digits
// of the chosen base, and stops at the first other character. Traces: "0x1F" gives 31, "-12" gives
// -12, "12abc" gives 12, and " 5" or an empty line give 0 because a leading blank stops the loop
// at once.
int32_t Machine::parseConsoleInt(const char* line) {
    if (line == nullptr) return 0;
    const auto* next = reinterpret_cast<const unsigned char*>(line);
    uint32_t value = 0;
    uint32_t base = 10;
    bool negative = false;
    for (;;) {
        unsigned c = *next++;
        // A decimal digit counts only if it is below the base, so in binary "B102" stops at '2'
        // with value 2; hex letters are handled just below.
        while (c >= '0' && c <= '9' && c - '0' < std::min<uint32_t>(base, 10)) {
            // Unsigned arithmetic, so a value past 2^32 wraps around rather than failing.
            value = value * base + (c - '0');
            c = *next++;
        }
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (base == 16 && c >= 'A' && c <= 'F') {
            // continue goes back to the top of the outer loop, which fetches the next character,
            // so hex letters and decimal digits may alternate freely.
            value = value * 16 + (c - 'A' + 10);
            continue;
        }
        // Once any digit has given a nonzero value, a letter ends parsing, which is why "12x"
        // yields 12 instead of switching base.
        if (value != 0) break;
        // A prefix letter or sign counts only while nothing has been read.
        if (c == 'X')
            base = 16;
        else if (c == 'O')
            base = 8;
        else if (c == 'B')
            base = 2;
        else if (c == '-')
            negative = true;
        else
            break;
    }
    // Negating as 0u - value maps 0x80000000 to the most negative int32 without signed overflow.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// --- Console output --------------------------------------------------------

void Machine::servicePrintInteger() {
    // $a0 is printed as signed decimal, so 0xFFFFFFFF shows as -1.
    if (console) console->putText(QString::number(static_cast<int32_t>(gpr[RegA0])));
}

void Machine::servicePrintSingle() {
    float value;
    // memcpy reinterprets the 32 bits held in fpr[12] as a float, with no numeric conversion.
    std::memcpy(&value, &fpr[12], sizeof value);
    if (console) console->putText(formatInCLocale("%.8g", static_cast<double>(value)));
}

void Machine::servicePrintDouble() {
    // The low word of the double comes from fpr[12] and the high word from fpr[13];
    // serviceReadDouble writes its result in the same order to fpr[0] and fpr[1].
    const uint64_t bits = static_cast<uint64_t>(fpr[13]) << 32 | fpr[12];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (console) console->putText(formatInCLocale("%.17g", value));
}

// Walks the string one page at a time, because the next page may not be reachable through
// hostPointer; an unmapped page ends the output without an error unless it lies in the device
// window.
void Machine::servicePrintString() {
    uint32_t address = gpr[RegA0];
    for (;;) {
        const uint8_t* bytes = memory->hostPointer(address);
        if (bytes == nullptr) {
            // The device window has no pages and is not reported by the lookup.
            if (Memory::classify(address) == Memory::AddressClass::Device)
                reportError(UninitializedMemory, true);
            return;
        }
        // Bytes left on the current page: with the address 3 short of a page end, the inner loop
        // checks 3 bytes before the next lookup.
        const uint32_t room = Memory::pageSize - (address & Memory::pageOffsetMask);
        for (uint32_t i = 0; i < room; ++i) {
            if (bytes[i] == 0) return;
            if (console) console->putChar(static_cast<char>(bytes[i]));
        }
        address += room;
        if (address == 0) return; // ran off the top of the address space
    }
}

void Machine::servicePrintCharacter() {
    // Only the low byte of $a0 is printed.
    if (console) console->putChar(static_cast<char>(gpr[RegA0] & 0xFF));
}

void Machine::serviceHoldScreenUpdates() {
    if (console) console->setUpdatePending(true);
}

void Machine::serviceRefreshScreen() {
    if (console) console->refreshScreen();
}

// --- Console input ---------------------------------------------------------

void Machine::serviceReadInteger() {
    // Zero-filled, so with no console, or a console that writes nothing, the line is empty and
    // parseConsoleInt turns it into 0.
    char line[numberLineSize] = {};
    if (console) console->readLine(line, numberLineSize);
    line[numberLineSize - 1] = '\0';
    gpr[RegV0] = static_cast<uint32_t>(parseConsoleInt(line));
}

void Machine::serviceReadSingle() {
    char line[numberLineSize] = {};
    if (console) console->readLine(line, numberLineSize);
    line[numberLineSize - 1] = '\0';
    char* end = nullptr;
    float value = strtof_l(line, &end, cLocale());
    // When no characters convert, end stays at the start and the result is 0; any text after a
    // number is ignored.
    if (end == line) value = 0.0f;
    // The float's raw bits go to fpr[0].
    std::memcpy(&fpr[0], &value, sizeof value);
}

void Machine::serviceReadDouble() {
    char line[numberLineSize] = {};
    if (console) console->readLine(line, numberLineSize);
    line[numberLineSize - 1] = '\0';
    char* end = nullptr;
    double value = strtod_l(line, &end, cLocale());
    if (end == line) value = 0.0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    fpr[0] = static_cast<uint32_t>(bits);
    fpr[1] = static_cast<uint32_t>(bits >> 32);
}

void Machine::serviceReadString() {
    // $a1 is read as signed, so 0 and any size with the top bit set are rejected before a buffer
    // is made.
    const auto size = static_cast<int32_t>(gpr[RegA1]);
    if (size < 1) {
        reportError(IllegalParameter, true);
        return;
    }
    // Example: $a1 = 4 gives a 4-byte host buffer, at most 3 characters plus the NUL; $a1 = 100000
    // is cut to 65536.
    const uint32_t hostSize = std::min(static_cast<uint32_t>(size), maxStringBuffer);
    std::vector<char> line(hostSize, '\0');
    if (console) console->readLine(line.data(), static_cast<int>(hostSize));
    // Forcing the last byte to NUL keeps strlen below hostSize whatever readLine left in the
    // buffer.
    line[hostSize - 1] = '\0';
    const auto length = static_cast<uint32_t>(std::strlen(line.data()));
    // length + 1 copies the terminator too, while $v0 gets the length without it.
    copyToMemory(gpr[RegA0], line.data(), length + 1);
    gpr[RegV0] = length;
}

void Machine::serviceReadCharacter() {
    // With no console, $v0 keeps its old value.
    if (console) gpr[RegV0] = signExtendByte(console->readChar());
}

void Machine::serviceReadScreen() {
    // With no console a blank is reported, which signExtendByte leaves as 0x20.
    const char shown =
        console ? console->peekAt(static_cast<int>(gpr[RegA0]), static_cast<int>(gpr[RegA1])) : ' ';
    gpr[RegV0] = signExtendByte(shown);
}

void Machine::serviceSelectConsole() {
    const auto wanted = static_cast<int32_t>(gpr[RegA0]);
    // A negative or too-large index falls back to console 0, and the current console stays in
    // place if the lookup gives null.
    const int index = wanted >= 0 && wanted < Console::registrySize ? wanted : 0;
    if (Console* selected = Console::consoleByIndex(index)) console = selected;
}

void Machine::serviceReserved21() {
    const auto a0 = static_cast<int32_t>(gpr[RegA0]);
    const auto a1 = static_cast<int32_t>(gpr[RegA1]);
    if (a1 < 1 || a1 > 256 || a0 < 1 || a0 > 135) gpr[RegV0] = 0;
}

void Machine::serviceReserved23() {}

// Copies bytes into simulated memory page by page; a target page that does
// not exist is reported and ends the copy.
bool Machine::copyToMemory(uint32_t address, const char* bytes, uint32_t count) {
    // Stops at the first page writablePointer cannot give; bytes already copied to earlier pages
    // stay there.
    while (count > 0) {
        // A buffer the program reserved but never wrote (".space") has no page
        // yet: filling it creates the page, as the program's own stores would.
        uint8_t* target = memory->writablePointer(address);
        if (target == nullptr) {
            reportError(UninitializedMemory, true);
            return false;
        }
        // Each round copies no further than the end of the page: 10 bytes starting 4 short of a
        // page end go as 4 and then 6.
        const uint32_t room = Memory::pageSize - (address & Memory::pageOffsetMask);
        const uint32_t part = std::min(room, count);
        std::memcpy(target, bytes, part);
        bytes += part;
        address += part;
        count -= part;
    }
    return true;
}

// --- Heap, exit, interrupts, devices, counter ------------------------------

void Machine::serviceAllocate() {
    // $a0 is passed as a signed size, and the address heapAlloc returns goes to $v0.
    gpr[RegV0] = heapAlloc(static_cast<int32_t>(gpr[RegA0]));
}

void Machine::serviceFree() {
    heapFree(gpr[RegA0]);
}

void Machine::restartAtEntryPoint() {
    // The next fetch goes through the memory, and the following Run starts
    // the program again from its beginning.
    fetchValid = -4;
    pcPipe[1] = entryPoint;
    // With delay slots the cycle moves after-next PC into next PC, so it must
    // follow the entry point too.
    if (delayedBranches) pcPipe[2] = entryPoint + 4;
}

void Machine::serviceExit() {
    // Unlike serviceExitWithValue, the end is marked through setProgramEnded, and runResult is set
    // from runStartCount less the current Random register.
    setProgramEnded(1);
    setAttention(1);
    reportError(ExitStatementReached, false);
    restartAtEntryPoint();
    runResult = runStartCount - cp0[Cp0Random];
}

void Machine::serviceExitWithValue() {
    setAttention(1);
    reportError(ExitStatementReached, false);
    restartAtEntryPoint();
    // endProgram runs only after the restart is prepared, with $a0 as its value.
    endProgram(gpr[RegA0]);
}

void Machine::serviceSetInterruptHandler() {
    const uint32_t line = gpr[RegA1] & 7;
    const uint32_t handler = gpr[RegA0];
    interruptHandler[line] = handler;
    uint32_t& status = cp0[Cp0Status];
    if (handler != 0) {
        // Any nonzero handler sets status bit 0 together with the line's bit among bits 8 to 15.
        status |= 1u | (1u << (8 + line));
    } else {
        status &= ~(1u << (8 + line));
        // Bit 0 is cleared only once no line bit in 8 to 15 is left, so removing one of two
        // handlers keeps it set.
        if ((status & 0xFF00u) == 0) status &= ~1u;
    }
}

void Machine::serviceReadDeviceRegister() {
    // $a0 and $a1 go to the device as they are, and its answer goes to $v0.
    gpr[RegV0] = memory->device().read(gpr[RegA0], static_cast<int>(gpr[RegA1]));
}

void Machine::serviceWriteDeviceRegister() {
    memory->device().write(gpr[RegA0], static_cast<int>(gpr[RegA1]), gpr[RegA2]);
}

void Machine::serviceReadCounter() {
    gpr[RegV0] = cp0[Cp0Random];
}
