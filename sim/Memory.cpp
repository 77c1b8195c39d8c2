#include "Memory.h"

#include <cstring>

#include "HW.h"
#include "Machine.h"

namespace {

// Pages are allocated as words so that the fetch may read them as words; byte
// access through uint8_t is always allowed.
uint8_t* newPage()
{
    return reinterpret_cast<uint8_t*>(new uint32_t[Memory::pageSize / 4]()); // zero-filled
}

void deletePage(uint8_t* page)
{
    delete[] reinterpret_cast<uint32_t*>(page);
}

} // namespace

uint8_t** Memory::kernelPages()
{
    // Shared by every memory of the process and never freed.
    static uint8_t** table = new uint8_t*[tableSlots]();
    return table;
}

Memory::Memory(Machine& owner)
    : userPages(new uint8_t*[tableSlots]()), deviceBlock(std::make_unique<HW>(owner)),
      machine(owner)
{
}

Memory::~Memory()
{
    freePages();
}

uint8_t* Memory::pageFor(uint32_t address, bool report)
{
    if (classify(address) == AddressClass::Device) return nullptr;
    uint8_t* page = *slotFor(address);
    if (!page && report) machine.reportError(UninitializedMemory, true);
    return page;
}

bool Memory::isMapped(uint32_t address)
{
    return pageFor(address, false) != nullptr;
}

uint8_t* Memory::hostPointer(uint32_t address)
{
    uint8_t* page = pageFor(address, true);
    return page ? page + (address & pageOffsetMask) : nullptr;
}

uint8_t* Memory::writablePointer(uint32_t address)
{
    if (classify(address) == AddressClass::Device) return nullptr;
    return pageForWrite(address) + (address & pageOffsetMask);
}

uint8_t* Memory::pageForWrite(uint32_t address)
{
    uint8_t** slot = slotFor(address);
    if (!*slot) *slot = newPage();
    return *slot;
}

// Word and halfword requests that are not aligned can only come from outside
// the instruction handlers (which check alignment first); they are served a
// byte at a time so that they never reach past the end of a page.

uint32_t Memory::readWord(uint32_t address)
{
    if (address & 3) {
        uint32_t value = 0;
        for (uint32_t n = 0; n < 4; ++n) value |= uint32_t(readByte(address + n)) << (8 * n);
        return value;
    }
    if (uint8_t* page = pageFor(address, true)) {
        uint32_t value;
        std::memcpy(&value, page + (address & pageOffsetMask), 4);
        return value;
    }
    return deviceBlock->read(address, 4);
}

uint16_t Memory::readHalf(uint32_t address)
{
    if (address & 1) return uint16_t(readByte(address) | readByte(address + 1) << 8);
    if (uint8_t* page = pageFor(address, true)) {
        uint16_t value;
        std::memcpy(&value, page + (address & pageOffsetMask), 2);
        return value;
    }
    return uint16_t(deviceBlock->read(address, 2));
}

uint8_t Memory::readByte(uint32_t address)
{
    if (uint8_t* page = pageFor(address, true)) return page[address & pageOffsetMask];
    return uint8_t(deviceBlock->read(address, 1));
}

void Memory::writeWord(uint32_t address, uint32_t value)
{
    if (classify(address) == AddressClass::Device) {
        deviceBlock->write(address, 4, value);
        return;
    }
    if (address & 3) {
        for (uint32_t n = 0; n < 4; ++n) writeByte(address + n, uint8_t(value >> (8 * n)));
        return;
    }
    std::memcpy(pageForWrite(address) + (address & pageOffsetMask), &value, 4);
}

void Memory::writeHalf(uint32_t address, uint16_t value)
{
    if (classify(address) == AddressClass::Device) {
        deviceBlock->write(address, 2, value);
        return;
    }
    if (address & 1) {
        writeByte(address, uint8_t(value));
        writeByte(address + 1, uint8_t(value >> 8));
        return;
    }
    std::memcpy(pageForWrite(address) + (address & pageOffsetMask), &value, 2);
}

void Memory::writeByte(uint32_t address, uint8_t value)
{
    if (classify(address) == AddressClass::Device) {
        deviceBlock->write(address, 1, value);
        return;
    }
    pageForWrite(address)[address & pageOffsetMask] = value;
}

std::string Memory::readCString(uint32_t address)
{
    std::string text;
    for (;;) {
        uint8_t* page = pageFor(address, true);
        if (!page) return text;
        for (uint32_t offset = address & pageOffsetMask; offset < pageSize; ++offset) {
            if (page[offset] == 0) return text;
            text.push_back(char(page[offset]));
        }
        address = (address | pageOffsetMask) + 1;
        if (address == 0) return text; // wrapped around the address space
    }
}

void Memory::setBreak(uint32_t newBreak)
{
    breakAddress = newBreak;
    if (newBreak > limit) machine.reportError(InsufficientMemory, true);
}

void Memory::freePages()
{
    // Most slots are empty: skipping them keeps a reset cheap.
    for (uint32_t slot = 0; slot < tableSlots; ++slot) {
        if (userPages[slot] == nullptr) continue;
        deletePage(userPages[slot]);
        userPages[slot] = nullptr;
    }
}

void Memory::freeKernelPages()
{
    uint8_t** table = kernelPages();
    for (uint32_t slot = 0; slot < tableSlots; ++slot) {
        if (table[slot] == nullptr) continue;
        deletePage(table[slot]);
        table[slot] = nullptr;
    }
}

void Memory::freeAll()
{
    freePages();
    // The fetch pointer may point into a freed page: the next fetch looks up.
    machine.fetchValid &= ~1;
}
