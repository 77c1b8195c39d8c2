/*
 * Checks that an expiring MipsTimer sets its own status bit and interrupt line six in Cause. It
 * also checks that reading the timer's period register acknowledges the expiry, and that periods
 * of zero or below keep the timer stopped.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "HW.h"
#include "MipsTimer.h"
#include "TestHost.h"

namespace {

TEST(MipsTimer, ExpirySetsTheStatusBitAndRequestsLineSix) {
    MachineRig rig;
    HW& hw = rig.machine->memory->device();
    MipsTimer timer(nullptr, &hw, 4); // timer 5
    int timeouts = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timeouts; });
    EXPECT_FALSE(timer.isActive());

    timer.setPeriod(10);
    const auto bitSet = [&] { return (hw.peek(HW::timerStatus, 1) & 0x20) != 0; };
    ASSERT_TRUE(QTest::qWaitFor(bitSet, 5000));
    EXPECT_TRUE((rig.machine->cp0[Machine::Cp0Cause] >> (8 + 6)) & 1);
    EXPECT_EQ(hw.peek(HW::timerStatus, 1), 0x20u); // no other timer's bit

    // Acknowledged by reading its period register, it expires again.
    hw.read(HW::base + HW::timerPeriod + 4 * 4, 4);
    EXPECT_FALSE(bitSet());
    ASSERT_TRUE(QTest::qWaitFor(bitSet, 5000));
    // The handler connected to timeout never ran during either expiry.
    EXPECT_EQ(timeouts, 0);

    timer.setPeriod(0);
    EXPECT_FALSE(timer.isActive());
    timer.setPeriod(-5);
    EXPECT_FALSE(timer.isActive());
}

} // namespace
