#pragma once

#include <QMutex>

#include <cstdint>

class Machine;

// The memory-mapped device register block at 0xA0000000..0xA000006F:
// keyboard, mouse and wheel event records, seven interval timers and the
// interrupt requests of those devices. Memory passes every device-window
// access here; the console window and the timers fill it from the GUI
// thread, which is why it has a lock of its own.
class HW {
public:
    static constexpr uint32_t base = 0xA0000000;
    static constexpr uint32_t registerBytes = 0x70;
    static constexpr int timerCount = 7;

    // Byte offsets of the registers from base.
    enum Register : uint32_t {
        keyStatus = 0x00,
        keyEnable = 0x01,
        charEvent = 0x04,
        keyDownEvent = 0x08,
        keyUpEvent = 0x0C,
        auxStatus = 0x10,
        auxEnable = 0x11,
        mouseStatus = 0x18,
        mouseEnable = 0x19,
        mouseMoveEvent = 0x20,
        mouseDownEvent = 0x28,
        mouseUpEvent = 0x30,
        wheelEvent = 0x38,
        timerStatus = 0x50,
        timerEnable = 0x51,
        timerPeriod = 0x54, // timer k (1..7) at timerPeriod + 4 (k - 1)
    };

    // Status groups of setBit and clearBit.
    enum Group { KeyGroup = 1, AuxGroup = 2, MouseGroup = 3, TimerGroup = 4 };

    // Interrupt lines of the devices.
    static constexpr uint32_t keyLine = 2;
    static constexpr uint32_t auxLine = 3;
    static constexpr uint32_t mouseLine = 4;
    static constexpr uint32_t timerLine = 6;

    explicit HW(Machine& owner);
    HW(const HW&) = delete;
    HW& operator=(const HW&) = delete;

    // Loads and stores of the program (and services 25 and 26). The size is
    // mapped through 1, 1, 2, 3, 4, 4, 4, 4 by size mod 8. An offset of 0x70
    // or more raises exception 4 on a read (yielding 0) and 5 on a write.
    uint32_t read(uint32_t address, int size);
    void write(uint32_t address, int size, uint32_t value);

    void setBit(int group, int bit);
    void clearBit(int group, int bit);

    // Event producers of the front end: store a record's bytes (offset and
    // byte count inside the block) without any read or write action.
    void storeRecord(uint32_t offset, uint32_t value, int bytes);
    // Requests the group's interrupt line when its status and enable bytes
    // share a set bit; returns whether a request was made.
    bool requestIfEnabled(int group);
    // Timer k (1..7) expired: set its status bit and request line 6.
    void timerExpired(int timer);

    // Plain view of the registers for panels and tests; no actions.
    uint32_t peek(uint32_t offset, int bytes);
    uint32_t timerPeriodOf(int timer) { return peek(timerPeriod + 4u * (timer - 1), 4); }

    Machine& owner() { return machine; }

private:
    static int byteCount(int size);
    static uint32_t statusOffset(int group);
    uint32_t loadBytes(uint32_t offset, int bytes) const;
    void storeBytes(uint32_t offset, uint32_t value, int bytes);
    void acknowledge(uint32_t statusByte, int bit, uint32_t line);
    void clearPendingLine(uint32_t line);
    bool shareSetBit(uint32_t statusByte) const;

    uint8_t registers[registerBytes] = {};
    QMutex lock;
    Machine& machine;
};
