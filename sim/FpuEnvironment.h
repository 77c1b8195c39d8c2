#pragma once

#include <cstdint>

// The host's floating-point environment around one simulated FPU operation:
// the rounding mode the FCSR selects and the IEEE exception flags the host
// raises. The arithmetic itself lives in this unit, which is compiled so that
// the compiler neither folds it nor moves it across the environment calls.
class FpuEnvironment {
public:
    // Host flags as FCSR cause bits, shifted down to bit 0.
    enum Cause : uint32_t {
        Inexact = 1,
        Underflow = 2,
        Overflow = 4,
        DivideByZero = 8,
        Invalid = 16,
    };

    // Clears the host's exception flags and selects the rounding of the FCSR
    // RM field (0 nearest, 1 toward zero, 2 up, 3 down).
    explicit FpuEnvironment(uint32_t roundingMode);
    // Puts back the host rounding mode found at construction.
    ~FpuEnvironment();
    FpuEnvironment(const FpuEnvironment&) = delete;
    FpuEnvironment& operator=(const FpuEnvironment&) = delete;

    // The IEEE flags the host raised since construction, as Cause bits.
    uint32_t raisedCauses() const;

    static float add(float a, float b);
    static float subtract(float a, float b);
    static float multiply(float a, float b);
    static float divide(float a, float b);
    static double add(double a, double b);
    static double subtract(double a, double b);
    static double multiply(double a, double b);
    static double divide(double a, double b);

    static float toSingle(double value);
    static float toSingle(int32_t value);
    static double toDouble(float value);
    static double toDouble(int32_t value);
    // Truncation toward zero; the caller guarantees the result fits.
    static int32_t truncate(float value);
    static int32_t truncate(double value);

private:
    int savedRounding;
};
