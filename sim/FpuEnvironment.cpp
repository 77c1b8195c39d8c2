/*
 * Runs simulated FPU arithmetic on the host under the rounding mode the FCSR selects and reports
 * the IEEE flags it raised. A caller constructs one object per operation, calls the static
 * operations, and reads raisedCauses before the object goes. The destructor puts the host rounding
 * back, but the flags stay set until the next constructor clears them.
 */
#include "FpuEnvironment.h"

#include <cfenv>
#include <cfloat>

// Single and double results must be rounded once, straight to their own
// format; an evaluation in a wider format would round twice.
static_assert(FLT_EVAL_METHOD == 0, "floating-point arithmetic must evaluate in its own format");

// The operands pass through volatile objects and this unit is compiled with
// -frounding-math: together they keep every operation at run time, under the
// rounding mode and flag state that the constructor set up.

namespace {

// Indexed by the RM field: RM 3 selects FE_DOWNWARD.
constexpr int hostRounding[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};

} // namespace

FpuEnvironment::FpuEnvironment(uint32_t roundingMode) : savedRounding(std::fegetround()) {
    // Clearing before the operation makes raisedCauses report only flags raised inside this frame.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(hostRounding[roundingMode & 3]);
}

FpuEnvironment::~FpuEnvironment() {
    std::fesetround(savedRounding);
}

// Example: 1.0f / 0.0f raises only FE_DIVBYZERO, giving 8, while 0.0f / 0.0f gives Invalid, 16.
uint32_t FpuEnvironment::raisedCauses() const {
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    uint32_t causes = 0;
    if (raised & FE_INEXACT) causes |= Inexact;
    if (raised & FE_UNDERFLOW) causes |= Underflow;
    if (raised & FE_OVERFLOW) causes |= Overflow;
    if (raised & FE_DIVBYZERO) causes |= DivideByZero;
    if (raised & FE_INVALID) causes |= Invalid;
    return causes;
}

float FpuEnvironment::add(float a, float b) {
    volatile float x = a, y = b;
    volatile float result = x + y;
    return result;
}

float FpuEnvironment::subtract(float a, float b) {
    volatile float x = a, y = b;
    volatile float result = x - y;
    return result;
}

float FpuEnvironment::multiply(float a, float b) {
    volatile float x = a, y = b;
    volatile float result = x * y;
    return result;
}

float FpuEnvironment::divide(float a, float b) {
    volatile float x = a, y = b;
    volatile float result = x / y;
    return result;
}

double FpuEnvironment::add(double a, double b) {
    volatile double x = a, y = b;
    volatile double result = x + y;
    return result;
}

double FpuEnvironment::subtract(double a, double b) {
    volatile double x = a, y = b;
    volatile double result = x - y;
    return result;
}

double FpuEnvironment::multiply(double a, double b) {
    volatile double x = a, y = b;
    volatile double result = x * y;
    return result;
}

double FpuEnvironment::divide(double a, double b) {
    volatile double x = a, y = b;
    volatile double result = x / y;
    return result;
}

// Rounds under the current mode: 1e300 gives infinity under round to nearest but FLT_MAX toward
// zero, raising overflow and inexact either way.
float FpuEnvironment::toSingle(double value) {
    volatile double x = value;
    volatile float result = static_cast<float>(x);
    return result;
}

float FpuEnvironment::toSingle(int32_t value) {
    volatile int32_t x = value;
    volatile float result = static_cast<float>(x);
    return result;
}

double FpuEnvironment::toDouble(float value) {
    volatile float x = value;
    volatile double result = static_cast<double>(x);
    return result;
}

double FpuEnvironment::toDouble(int32_t value) {
    volatile int32_t x = value;
    volatile double result = static_cast<double>(x);
    return result;
}

// A C++ conversion truncates whatever the rounding mode: -2.7f gives -2.
int32_t FpuEnvironment::truncate(float value) {
    volatile float x = value;
    volatile int32_t result = static_cast<int32_t>(x);
    return result;
}

int32_t FpuEnvironment::truncate(double value) {
    volatile double x = value;
    volatile int32_t result = static_cast<int32_t>(x);
    return result;
}
