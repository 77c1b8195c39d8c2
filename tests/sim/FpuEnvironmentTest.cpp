/*
 * Checks that FpuEnvironment, built with a rounding index from 0 to 3, switches the host rounding
 * mode only for its own lifetime and then restores the mode it found. It also checks that the
 * static arithmetic helpers record the host's floating-point flags and that raisedCauses reports
 * them as the simulator's cause bits. Operations must run while the object is alive, and each
 * object starts with no causes.
 */
#include "FpuEnvironment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>

namespace {

using Env = FpuEnvironment;

TEST(FpuEnvironment, SelectsTheRoundingAndPutsTheHostsBack) {
    // Index rm selects the host mode by position: 0 nearest, 1 toward zero, 2 upward, 3 downward.
    const int modes[] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    std::fesetround(FE_UPWARD);
    for (uint32_t rm = 0; rm < 4; ++rm) {
        {
            Env environment(rm);
            EXPECT_EQ(std::fegetround(), modes[rm]);
        }
        EXPECT_EQ(std::fegetround(), FE_UPWARD);
    }
    // Restores the default so later tests do not inherit a directed mode.
    std::fesetround(FE_TONEAREST);
}

TEST(FpuEnvironment, DirectedRoundingsDifferWhereTheyMust) {
    // 1/3 and -1/3: toward zero and toward the infinities each pick a side.
    struct Case {
        uint32_t rm;
        float third, minusThird;
        double sum; // 1 + 2^-60 in double
    };
    // The table puts nearest and upward on high, so high lies above the true 1/3 and low is the
    // float just below it.
    const float low = std::nextafter(1.0f / 3.0f, 0.0f), high = 1.0f / 3.0f;
    // Adding 2^-60 to 1 is far under half an ulp of 1 (2^-53), so only upward rounding reaches the
    // next double.
    const double one = 1.0, above = std::nextafter(1.0, 2.0);
    const Case cases[] = {
        {0, high, -high, one},
        {1, low, -low, one},
        {2, high, -low, above},
        {3, low, -high, one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rm);
        Env environment(c.rm);
        EXPECT_EQ(Env::divide(1.0f, 3.0f), c.third);
        EXPECT_EQ(Env::divide(-1.0f, 3.0f), c.minusThird);
        EXPECT_EQ(Env::add(1.0, std::ldexp(1.0, -60)), c.sum);
        // Every case reports exactly Inexact, because causes start empty for each new environment.
        EXPECT_EQ(environment.raisedCauses(), Env::Inexact);
    }
}

TEST(FpuEnvironment, EachHostFlagBecomesItsCause) {
    struct Case {
        const char* name;
        uint32_t (*operation)();
        uint32_t expected;
    };
    // Underflow: 1e-60 is below the float range and flushes to zero with Inexact. Word to single:
    // 16777217 is 2^24 + 1, needs 25 bits and rounds to 2^24. Divide by zero and invalid report no
    // Inexact.
    const Case cases[] = {
        {"exact", [] { return Env::add(1.5f, 2.0f) == 3.5f ? 0u : 99u; }, 0},
        {"inexact", [] { return Env::divide(1.0, 3.0) > 0 ? 0u : 99u; }, Env::Inexact},
        {"underflow", [] { return Env::multiply(1e-30f, 1e-30f) == 0 ? 0u : 99u; },
         Env::Underflow | Env::Inexact},
        {"overflow", [] { return std::isinf(Env::multiply(DBL_MAX, 2.0)) ? 0u : 99u; },
         Env::Overflow | Env::Inexact},
        {"divide by zero", [] { return std::isinf(Env::divide(1.0f, 0.0f)) ? 0u : 99u; },
         Env::DivideByZero},
        {"invalid", [] { return std::isnan(Env::subtract(INFINITY, INFINITY)) ? 0u : 99u; },
         Env::Invalid},
        {"narrowing overflows", [] { return std::isinf(Env::toSingle(1e300)) ? 0u : 99u; },
         Env::Overflow | Env::Inexact},
        {"word to single rounds", [] { return Env::toSingle(16777217) == 16777216.0f ? 0u : 99u; },
         Env::Inexact},
        {"truncation", [] { return Env::truncate(-3.7) == -3 ? 0u : 99u; }, Env::Inexact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env environment(0);
        // Each lambda returns 99 on a wrong value, so a wrong result and wrong flags show up as
        // separate failures.
        EXPECT_EQ(c.operation(), 0u) << "wrong result";
        EXPECT_EQ(environment.raisedCauses(), c.expected);
    }
}

} // namespace
