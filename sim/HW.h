#pragma once

#include <QMutex>

#include <cstdint>

class Machine;

// The memory-mapped device register block at 0xA0000000..0xA000006F.
// Memory passes every device-window access here.
class HW {
public:
    static constexpr uint32_t base = 0xA0000000;

    explicit HW(Machine& owner);

    // size is 4, 2 or 1. Addresses outside the registers raise exception 4
    // on a read (yielding 0) and 5 on a write.
    uint32_t read(uint32_t address, int size);
    void write(uint32_t address, int size, uint32_t value);

private:
    Machine& machine;
    QMutex lock;
};
