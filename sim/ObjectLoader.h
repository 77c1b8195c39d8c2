#pragma once

#include <QString>

#include <cstdint>

class Machine;

// Puts one object file into a machine: data records into memory, global
// symbols, the delay-slot mode, the heap start, an exit SYSCALL after the
// code, $sp and $ra. Lives for one load.
class ObjectLoader {
public:
    static constexpr uint32_t exitWord = 0x0000028C; // SYSCALL with code 10
    static constexpr uint32_t dataStart = 0x10000000;
    static constexpr uint32_t textLimit = 0x0FFFFFFF;

    // Runs the load steps; returns false when the file cannot be opened.
    bool load(Machine& machine, const QString& path);

    uint32_t highWater = dataStart;
    uint32_t textEnd = 0;
    uint8_t entrySeen = 0;

private:
    void placeData(Machine& machine, const QByteArray& line);

    uint32_t current = 0;
    uint32_t entry = 0;
};
