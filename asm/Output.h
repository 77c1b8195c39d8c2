// Writes the records of the object file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class OutputC {
public:
    explicit OutputC(std::ostream* objectStream) : objectStream(objectStream) {}

    void origin(int32_t address);
    void data(int32_t value, int bytes);
    void global(int32_t address, const std::string& name);
    // The record that switches the loaded program to branch delay slots.
    void delaySlots();

private:
    std::ostream* objectStream;

    void put(const char* record, std::size_t size, const std::string& failureNote);
};
