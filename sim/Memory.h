#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Machine;
class HW;

// The 32-bit address space of one machine: demand-allocated, zero-filled
// 4096-byte little-endian pages for user addresses (one table per memory)
// and kernel addresses (one table per process), the device window served by
// the HW block, and the heap break.
class Memory {
public:
    static constexpr uint32_t pageSize = 4096;
    static constexpr uint32_t pageShift = 12;
    static constexpr uint32_t pageOffsetMask = pageSize - 1;
    static constexpr uint32_t tableSlots = 0x80000; // pages below 0x80000000
    static constexpr uint32_t initialBreak = 0x10020000;
    static constexpr uint32_t heapLimit = 0x80000000;

    enum class AddressClass { User, Kernel, Device };

    explicit Memory(Machine& owner);
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    static AddressClass classify(uint32_t address)
    {
        if ((address >> 29) == 5) return AddressClass::Device;
        return (address & 0x80000000u) ? AddressClass::Kernel : AddressClass::User;
    }

    // The page holding the address, or null. Device addresses give null without
    // a report; a missing page is reported as fatal error 12 when report is set.
    uint8_t* pageFor(uint32_t address, bool report);
    bool isMapped(uint32_t address);
    // pageFor with report, plus the offset of the address within the page.
    uint8_t* hostPointer(uint32_t address);
    // For services that fill a buffer: the byte's host address, creating its
    // page like any store does. Null for the device window.
    uint8_t* writablePointer(uint32_t address);

    uint32_t readWord(uint32_t address);
    uint16_t readHalf(uint32_t address);
    uint8_t readByte(uint32_t address);
    void writeWord(uint32_t address, uint32_t value);
    void writeHalf(uint32_t address, uint16_t value);
    void writeByte(uint32_t address, uint8_t value);

    // Bytes up to (not including) the first zero, stopping early at a missing page.
    std::string readCString(uint32_t address);

    void setBreak(uint32_t newBreak);
    uint32_t heapBreak() const { return breakAddress; }
    uint32_t heapLimitAddress() const { return limit; }

    // Frees every user page; kernel pages are shared and stay.
    void freeAll();
    // Frees the kernel pages of the process, for tools that run many unrelated
    // programs in one process. No machine may run meanwhile, and each machine
    // must look its next fetch up again (freeAll does that).
    static void freeKernelPages();

    HW& device() { return *deviceBlock; }
    Machine& owner() { return machine; }

    // Page lookup without report and without touching the device window.
    uint8_t* peekPage(uint32_t address) const
    {
        return *slotFor(address);
    }

private:
    uint8_t** slotFor(uint32_t address) const
    {
        if (address & 0x80000000u) return &kernelPages()[(address & 0x7FFFFFFFu) >> pageShift];
        return &userPages[address >> pageShift];
    }
    uint8_t* pageForWrite(uint32_t address);
    void freePages();
    static uint8_t** kernelPages();

    std::unique_ptr<uint8_t*[]> userPages;
    uint32_t breakAddress = initialBreak;
    uint32_t limit = heapLimit;
    std::unique_ptr<HW> deviceBlock;
    Machine& machine;
};
