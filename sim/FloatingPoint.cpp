// Coprocessor 1: moves, branches on the condition bit, and the S, D and W
// formats with their arithmetic frame.

#include "Machine.h"

#include "FpuEnvironment.h"

#include <array>
#include <cstring>

namespace {

// Bit layouts of the two formats. NaNs follow the MIPS I convention: a
// fraction whose top bit is set marks a signaling NaN, and the default NaN
// that an invalid operation produces has every other fraction bit set.
struct Single {
    using Bits = uint32_t;
    using Value = float;
    static constexpr Bits sign = 0x80000000u;
    static constexpr Bits exponent = 0x7F800000u;
    static constexpr Bits fraction = 0x007FFFFFu;
    static constexpr Bits signalingBit = 0x00400000u;
    // With this layout the host's usual quiet NaN 0x7FC00000 counts as signaling, which is why a
    // NaN the host produces is replaced.
    static constexpr Bits defaultNaN = 0x7FBFFFFFu;
    // Singles live in one 32-bit register; Double goes through the machine's register-pair
    // accessors.
    static Bits read(const Machine& m, uint32_t reg) { return m.fpr[reg]; }
    static void write(Machine& m, uint32_t reg, Bits bits) { m.fpr[reg] = bits; }
};

struct Double {
    using Bits = uint64_t;
    using Value = double;
    static constexpr Bits sign = 0x8000000000000000u;
    static constexpr Bits exponent = 0x7FF0000000000000u;
    static constexpr Bits fraction = 0x000FFFFFFFFFFFFFu;
    static constexpr Bits signalingBit = 0x0008000000000000u;
    static constexpr Bits defaultNaN = 0x7FF7FFFFFFFFFFFFu;
    static Bits read(const Machine& m, uint32_t reg) { return m.fprPair(reg); }
    static void write(Machine& m, uint32_t reg, Bits bits) { m.setFprPair(reg, bits); }
};

template <typename F> bool isNaN(typename F::Bits bits) {
    // Infinity has a zero fraction and is not a NaN: 0x7F800000 fails the second test.
    return (bits & F::exponent) == F::exponent && (bits & F::fraction) != 0;
}

template <typename F> bool isSignaling(typename F::Bits bits) {
    return isNaN<F>(bits) && (bits & F::signalingBit) != 0;
}

template <typename F> typename F::Value valueOf(typename F::Bits bits) {
    typename F::Value value;
    // memcpy reinterprets the bits without breaking aliasing rules; bitsOf is the inverse.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename F> typename F::Bits bitsOf(typename F::Value value) {
    typename F::Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A NaN operand is never handed to the host, whose NaN convention is the
// opposite of this machine's. As on the MIPS processors of this convention,
// any NaN operand gives the default NaN; a signaling one is also an invalid
// operation.
template <typename F>
typename F::Bits defaultNaNFor(Machine& m, typename F::Bits a, typename F::Bits b) {
    // Operand payloads and signs are dropped; a quiet NaN adds no cause.
    if (isSignaling<F>(a) || isSignaling<F>(b)) m.addFpuCause(Machine::FpuInvalid);
    return F::defaultNaN;
}

template <typename F>
void arithmetic(Machine& m, typename F::Value (*operation)(typename F::Value, typename F::Value)) {
    const typename F::Bits a = F::read(m, m.fieldFs());
    const typename F::Bits b = F::read(m, m.fieldFt());
    typename F::Bits result;
    if (isNaN<F>(a) || isNaN<F>(b)) {
        result = defaultNaNFor<F>(m, a, b);
    } else {
        result = bitsOf<F>(operation(valueOf<F>(a), valueOf<F>(b)));
        // A fresh NaN such as the result of 0/0 comes back in the host's convention, so the
        // default NaN replaces it; the invalid flag the host raised reaches the FCSR through
        // runFpuFrame.
        if (isNaN<F>(result)) result = F::defaultNaN;
    }
    F::write(m, m.fieldFd(), result);
}

// The low four funct bits select the test: bit 2 less, bit 1 equal, bit 0 unordered, and bit 3
// makes an unordered compare invalid. Funct 60 (condition 12) tests less and, with a NaN operand,
// gives false plus an invalid cause.
template <typename F> void compare(Machine& m) {
    const uint32_t condition = m.fieldFunct() & 15;
    const typename F::Bits a = F::read(m, m.fieldFs());
    const typename F::Bits b = F::read(m, m.fieldFt());
    const bool unordered = isNaN<F>(a) || isNaN<F>(b);
    bool less = false;
    bool equal = false;
    if (!unordered) {
        less = valueOf<F>(a) < valueOf<F>(b);
        equal = valueOf<F>(a) == valueOf<F>(b);
    }
    const bool result =
        ((condition & 4) && less) || ((condition & 2) && equal) || ((condition & 1) && unordered);
    if ((condition & 8) && unordered) m.addFpuCause(Machine::FpuInvalid);
    // This condition bit is what BC1F and BC1T test.
    if (result)
        m.fcsr |= Machine::fcsrCondition;
    else
        m.fcsr &= ~Machine::fcsrCondition;
}

// One entry of a format's function table. evenMask holds the instruction bits
// that must be clear: the low bits of the register fields naming doubles.
struct FpuFunction {
    // Called by dispatchFormat, inside the FPU frame unless reserved is set.
    Machine::FpuOperation operation;
    uint32_t evenMask;
    bool reserved; // raises the reserved-instruction exception, outside the frame
};

using FunctionTable = std::array<FpuFunction, 64>;

// Bits 6, 11 and 16 are the low bits of the fd, fs and ft fields; an odd register number sets
// them.
constexpr uint32_t evenFd = 1u << 6;
constexpr uint32_t evenFs = 1u << 11;
constexpr uint32_t evenFt = 1u << 16;

// Every funct that a table leaves out runs opFpUnimplemented inside the frame.
constexpr FpuFunction unimplemented{&Machine::opFpUnimplemented, 0, false};

// Fills all 64 entries with the unimplemented entry first; each listed pair then overwrites its
// slot, with a later duplicate winning.
constexpr FunctionTable tableOf(std::initializer_list<std::pair<int, FpuFunction>> entries) {
    FunctionTable table{};
    for (auto& entry : table)
        entry = unimplemented;
    for (const auto& [funct, function] : entries)
        table[funct] = function;
    return table;
}

constexpr FunctionTable singleFunctions = [] {
    // Funct 4 is reserved and skips the frame, so it leaves the FCSR cause bits as they were.
    // CVT.D.S writes a double, so only fd is checked.
    FunctionTable table = tableOf({
        {0, {&Machine::opAddS, 0, false}},
        {1, {&Machine::opSubS, 0, false}},
        {2, {&Machine::opMulS, 0, false}},
        {3, {&Machine::opDivS, 0, false}},
        {4, {&Machine::opReserved, 0, true}},
        {5, {&Machine::opAbsS, 0, false}},
        {6, {&Machine::opMovS, 0, false}},
        {7, {&Machine::opNegS, 0, false}},
        {33, {&Machine::opCvtDS, evenFd, false}},
        {36, {&Machine::opCvtWS, 0, false}},
    });
    // All sixteen compare functs share one routine, which decodes its condition from funct itself.
    for (int funct = 48; funct < 64; ++funct)
        table[funct] = {&Machine::opCompareS, 0, false};
    return table;
}();

constexpr uint32_t evenAll = evenFd | evenFs | evenFt;

constexpr FunctionTable doubleFunctions = [] {
    // Fields that hold doubles must be even: ADD.D with fd 3 sets bit 6 and records an invalid
    // operation instead of adding. CVT.S.D and CVT.W.D write a single, so only fs is checked.
    FunctionTable table = tableOf({
        {0, {&Machine::opAddD, evenAll, false}},
        {1, {&Machine::opSubD, evenAll, false}},
        {2, {&Machine::opMulD, evenAll, false}},
        {3, {&Machine::opDivD, evenAll, false}},
        {4, {&Machine::opReserved, 0, true}},
        {5, {&Machine::opAbsD, evenAll, false}},
        {6, {&Machine::opMovD, evenAll, false}},
        {7, {&Machine::opNegD, evenAll, false}},
        {32, {&Machine::opCvtSD, evenFs, false}},
        {36, {&Machine::opCvtWD, evenFs, false}},
    });
    for (int funct = 48; funct < 64; ++funct)
        table[funct] = {&Machine::opCompareD, evenFs | evenFt, false};
    return table;
}();

// MOV.W copies bits the same way MOV.S does.
constexpr FunctionTable wordFunctions = tableOf({
    {6, {&Machine::opMovS, 0, false}},
    {32, {&Machine::opCvtSW, 0, false}},
    {33, {&Machine::opCvtDW, evenFd, false}},
});

// Indexed by rt: 0 is BC1F, 1 is BC1T, and every other value is reserved. Branches run outside the
// frame.
constexpr std::array<Machine::FpuOperation, 32> bc1Operations = [] {
    std::array<Machine::FpuOperation, 32> table{};
    for (auto& entry : table)
        entry = &Machine::opReserved;
    table[0] = &Machine::opBc1f;
    table[1] = &Machine::opBc1t;
    return table;
}();

void dispatchFormat(Machine& m, const FunctionTable& table) {
    // Reserved entries call their handler directly; all others go through runFpuFrame, whose
    // evenMask check runs before the operation.
    const FpuFunction& function = table[m.fieldFunct()];
    if (function.reserved)
        (m.*function.operation)();
    else
        m.runFpuFrame(function.operation, function.evenMask);
}

} // namespace

// Indexed by rs. Gaps below 16 are reserved instructions, while formats 18, 19 and 21..31 run
// through the frame as unimplemented, so a program whose kernel takes exceptions sees them as an E
// trap.
const Machine::FpuOperation Machine::cop1Operations[fpuCop1Operations] = {
    &Machine::opMfc1,              // 0  MFC1
    &Machine::opReserved,          // 1
    &Machine::opCfc1,              // 2  CFC1
    &Machine::opReserved,          // 3
    &Machine::opMtc1,              // 4  MTC1
    &Machine::opReserved,          // 5
    &Machine::opCtc1,              // 6  CTC1
    &Machine::opReserved,          // 7
    &Machine::opBc1,               // 8  BC1F, BC1T by rt
    &Machine::opReserved,          // 9
    &Machine::opReserved,          // 10
    &Machine::opReserved,          // 11
    &Machine::opReserved,          // 12
    &Machine::opReserved,          // 13
    &Machine::opReserved,          // 14
    &Machine::opReserved,          // 15
    &Machine::opFormatS,           // 16 format S
    &Machine::opFormatD,           // 17 format D
    &Machine::opCop1Unimplemented, // 18
    &Machine::opCop1Unimplemented, // 19
    &Machine::opFormatW,           // 20 format W
    &Machine::opCop1Unimplemented, // 21
    &Machine::opCop1Unimplemented, // 22
    &Machine::opCop1Unimplemented, // 23
    &Machine::opCop1Unimplemented, // 24
    &Machine::opCop1Unimplemented, // 25
    &Machine::opCop1Unimplemented, // 26
    &Machine::opCop1Unimplemented, // 27
    &Machine::opCop1Unimplemented, // 28
    &Machine::opCop1Unimplemented, // 29
    &Machine::opCop1Unimplemented, // 30
    &Machine::opCop1Unimplemented, // 31
};

void Machine::opCop1() {
    (this->*cop1Operations[fieldRs()])();
}

void Machine::opMfc1() {
    // MFC1 and MTC1 make raw 32-bit copies outside the frame, with no NaN test and no change to
    // the causes.
    gpr[fieldRt()] = fpr[fieldFs()];
}

void Machine::opMtc1() {
    fpr[fieldFs()] = gpr[fieldRt()];
}

void Machine::opCfc1() {
    // Only FCR31 and FCR0 are readable; any other fs leaves rt unchanged.
    if (fieldFs() == 31)
        gpr[fieldRt()] = fcsr;
    else if (fieldFs() == 0)
        gpr[fieldRt()] = fcr0;
}

// FCR0 is read-only; only the control/status register takes a write.
void Machine::opCtc1() {
    if (fieldFs() == 31) fcsr = gpr[fieldRt()];
}

void Machine::opBc1() {
    (this->*bc1Operations[fieldRt()])();
}

void Machine::opBc1f() {
    branchIf((fcsr & fcsrCondition) == 0);
}

void Machine::opBc1t() {
    branchIf((fcsr & fcsrCondition) != 0);
}

void Machine::opFormatS() {
    dispatchFormat(*this, singleFunctions);
}

void Machine::opFormatD() {
    dispatchFormat(*this, doubleFunctions);
}

void Machine::opFormatW() {
    dispatchFormat(*this, wordFunctions);
}

void Machine::opCop1Unimplemented() {
    runFpuFrame(&Machine::opFpUnimplemented, 0);
}

void Machine::runFpuFrame(FpuOperation operation, uint32_t evenMask) {
    // Cause bits are cleared first so that they describe only this operation.
    fcsr &= ~fcsrCauseMask;
    {
        FpuEnvironment environment(fcsr & fcsrRoundingMask);
        // An odd double register is caught before the operation runs, so the registers are never
        // touched.
        if (ir & evenMask)
            addFpuCause(FpuInvalid);
        else
            (this->*operation)();
        // Read while the environment still holds the host flags that the operation raised.
        addFpuCause(environment.raisedCauses());
    }
    // Runs after the block, once the host rounding mode has been restored.
    completeFpuOperation();
}

// Flags keep only what trapped in this operation; E is always enabled.
void Machine::completeFpuOperation() {
    const uint32_t cause = (fcsr & fcsrCauseMask) >> fcsrCauseShift;
    // Example: causes Inexact and Overflow with only Overflow enabled trap Overflow alone, and the
    // flags field then holds just Overflow; anything above the five low bits is dropped from the
    // flags.
    const uint32_t enables = ((fcsr >> fcsrEnablesShift) & 0x1F) | FpuUnimplemented;
    const uint32_t trap = cause & enables;
    fcsr = (fcsr & ~fcsrFlagsMask) | (trap & 0x1F) << fcsrFlagsShift;
    if (trap != 0 && !raiseInterrupt(1)) raiseException(ExcFloatingPoint);
}

// A program with its own kernel code sees the operation trap with E;
// otherwise the simulator stops it.
void Machine::opFpUnimplemented() {
    if (kernelHandlesExceptions)
        addFpuCause(FpuUnimplemented);
    else
        reportError(UndefinedInstruction, true);
}

void Machine::opAddS() {
    // The pointer type that arithmetic<Single> expects picks the float overload.
    arithmetic<Single>(*this, &FpuEnvironment::add);
}
void Machine::opSubS() {
    arithmetic<Single>(*this, &FpuEnvironment::subtract);
}
void Machine::opMulS() {
    arithmetic<Single>(*this, &FpuEnvironment::multiply);
}
void Machine::opDivS() {
    arithmetic<Single>(*this, &FpuEnvironment::divide);
}
void Machine::opAddD() {
    arithmetic<Double>(*this, &FpuEnvironment::add);
}
void Machine::opSubD() {
    arithmetic<Double>(*this, &FpuEnvironment::subtract);
}
void Machine::opMulD() {
    arithmetic<Double>(*this, &FpuEnvironment::multiply);
}
void Machine::opDivD() {
    arithmetic<Double>(*this, &FpuEnvironment::divide);
}

// ABS, NEG and MOV touch bits only: no NaN check, no host arithmetic.
void Machine::opAbsS() {
    fpr[fieldFd()] = fpr[fieldFs()] & ~Single::sign;
}
void Machine::opMovS() {
    fpr[fieldFd()] = fpr[fieldFs()];
}
void Machine::opNegS() {
    fpr[fieldFd()] = fpr[fieldFs()] ^ Single::sign;
}
void Machine::opAbsD() {
    setFprPair(fieldFd(), fprPair(fieldFs()) & ~Double::sign);
}
void Machine::opMovD() {
    setFprPair(fieldFd(), fprPair(fieldFs()));
}
void Machine::opNegD() {
    setFprPair(fieldFd(), fprPair(fieldFs()) ^ Double::sign);
}

void Machine::opCvtSD() {
    const uint64_t source = fprPair(fieldFs());
    if (isNaN<Double>(source)) {
        if (isSignaling<Double>(source)) addFpuCause(FpuInvalid);
        fpr[fieldFd()] = Single::defaultNaN;
        return;
    }
    // Rounds under RM inside the frame: 1e300 overflows, raising overflow and inexact.
    fpr[fieldFd()] = bitsOf<Single>(FpuEnvironment::toSingle(valueOf<Double>(source)));
}

void Machine::opCvtDS() {
    const uint32_t source = fpr[fieldFs()];
    if (isNaN<Single>(source)) {
        if (isSignaling<Single>(source)) addFpuCause(FpuInvalid);
        setFprPair(fieldFd(), Double::defaultNaN);
        return;
    }
    // Widening is exact for every non-NaN single.
    setFprPair(fieldFd(), bitsOf<Double>(FpuEnvironment::toDouble(valueOf<Single>(source))));
}

void Machine::opCvtSW() {
    // Values beyond 2^24 may round: 16777217 becomes 16777216 with inexact under round to nearest.
    fpr[fieldFd()] = bitsOf<Single>(FpuEnvironment::toSingle(static_cast<int32_t>(fpr[fieldFs()])));
}

void Machine::opCvtDW() {
    // Every int32 is exact as a double, so this never rounds.
    setFprPair(fieldFd(),
               bitsOf<Double>(FpuEnvironment::toDouble(static_cast<int32_t>(fpr[fieldFs()]))));
}

// Truncates whatever RM says. Out of range is an invalid operation here,
// unlike the double-precision form below.
void Machine::opCvtWS() {
    const uint32_t source = fpr[fieldFs()];
    const float value = valueOf<Single>(source);
    // -2147483648 is exact and included, while 2^31 is excluded. Infinities fail too: 3e9 gives
    // 0x80000000 with invalid.
    if (isNaN<Single>(source) || !(value >= -2147483648.0f && value < 2147483648.0f)) {
        fpr[fieldFd()] = 0x80000000u;
        addFpuCause(FpuInvalid);
        return;
    }
    fpr[fieldFd()] = static_cast<uint32_t>(FpuEnvironment::truncate(value));
}

// Truncates toward zero and saturates out-of-range values with an inexact
// result; with the inexact trap enabled the register is left for the handler.
void Machine::opCvtWD() {
    const uint64_t source = fprPair(fieldFs());
    const double value = valueOf<Double>(source);
    if (isNaN<Double>(source)) {
        fpr[fieldFd()] = 0x80000000u;
        addFpuCause(FpuInvalid);
        return;
    }
    // The bounds are exclusive, so -2147483648.9 still truncates to INT32_MIN, while 2147483648.0
    // saturates to 0x7FFFFFFF with inexact.
    if (value > -2147483649.0 && value < 2147483648.0) {
        fpr[fieldFd()] = static_cast<uint32_t>(FpuEnvironment::truncate(value));
        return;
    }
    addFpuCause(FpuInexact);
    if (!fpuEnabled(FpuInexact)) fpr[fieldFd()] = value > 0 ? 0x7FFFFFFFu : 0x80000000u;
}

void Machine::opCompareS() {
    compare<Single>(*this);
}

void Machine::opCompareD() {
    compare<Double>(*this);
}
