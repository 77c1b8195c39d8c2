/*
 * Load and store handlers: each one gets its effective address from loadAddress or storeAddress
 * and touches memory and registers only when that reports ok. Byte and half loads sign- or
 * zero-extend. LWC1 and SWC1 move raw bits between memory and fpr. The unaligned forms read the
 * aligned word and merge only the bytes on their side of the address.
 */
#include "Machine.h"

// Loads and stores. The effective address is checked for alignment, then for
// a kernel address in user mode; a failed check raises the address error and
// the instruction does nothing else.

uint32_t Machine::loadAddress(uint32_t alignMask, bool& ok)
{
    // The address is rs plus the sign-extended imm, wrapping mod 2^32. alignMask is 0, 1 or 3 for
    // byte, half and word, so 0x10010002 fails a word check.
    const uint32_t address = gpr[fieldRs()] + signedImm();
    // A kernel address has bit 31 set and is refused while Status bit 1 marks user mode.
    ok = !(address & alignMask) && !((address & 0x80000000u) && userMode());
    if (!ok) raiseException(ExcAddressLoad);
    return address;
}

uint32_t Machine::storeAddress(uint32_t alignMask, bool& ok)
{
    const uint32_t address = gpr[fieldRs()] + signedImm();
    ok = !(address & alignMask) && !((address & 0x80000000u) && userMode());
    if (!ok) raiseException(ExcAddressStore);
    return address;
}

void Machine::opLb()
{
    bool ok;
    const uint32_t address = loadAddress(0, ok);
    // Byte 0x80 loads as 0xFFFFFF80.
    if (ok) gpr[fieldRt()] = uint32_t(int32_t(int8_t(memory->readByte(address))));
}

void Machine::opLbu()
{
    bool ok;
    const uint32_t address = loadAddress(0, ok);
    if (ok) gpr[fieldRt()] = memory->readByte(address);
}

void Machine::opLh()
{
    bool ok;
    const uint32_t address = loadAddress(1, ok);
    if (ok) gpr[fieldRt()] = uint32_t(int32_t(int16_t(memory->readHalf(address))));
}

void Machine::opLhu()
{
    bool ok;
    const uint32_t address = loadAddress(1, ok);
    if (ok) gpr[fieldRt()] = memory->readHalf(address);
}

void Machine::opLw()
{
    bool ok;
    const uint32_t address = loadAddress(3, ok);
    if (ok) gpr[fieldRt()] = memory->readWord(address);
}

void Machine::opSb()
{
    bool ok;
    const uint32_t address = storeAddress(0, ok);
    if (ok) memory->writeByte(address, uint8_t(gpr[fieldRt()]));
}

void Machine::opSh()
{
    bool ok;
    const uint32_t address = storeAddress(1, ok);
    if (ok) memory->writeHalf(address, uint16_t(gpr[fieldRt()]));
}

void Machine::opSw()
{
    bool ok;
    const uint32_t address = storeAddress(3, ok);
    if (ok) memory->writeWord(address, gpr[fieldRt()]);
}

void Machine::opLwc1()
{
    bool ok;
    const uint32_t address = loadAddress(3, ok);
    if (ok) fpr[fieldRt()] = memory->readWord(address);
}

void Machine::opSwc1()
{
    bool ok;
    const uint32_t address = storeAddress(3, ok);
    if (ok) memory->writeWord(address, fpr[fieldRt()]);
}

// The unaligned pairs, little-endian: LWL/SWL work on the high-order end of the
// register, LWR/SWR on the low-order end. Shifts by 32 are avoided on purpose:
// the host masks the count, the machine does not.

namespace {

uint32_t lowMask(uint32_t bits) // 2^bits - 1 for bits 0..24
{
    return (1u << bits) - 1;
}

} // namespace

void Machine::opLwl()
{
    bool ok;
    const uint32_t address = loadAddress(0, ok);
    if (!ok) return;
    const uint32_t word = memory->readWord(address & ~3u);
    // Address & 3 = 0 gives shift 24: memory byte 0 fills the top byte and rt keeps its low three.
    // Address & 3 = 3 gives shift 0 and lowMask 0, which replaces all of rt.
    const uint32_t shift = (3 - (address & 3)) * 8;
    gpr[fieldRt()] = (gpr[fieldRt()] & lowMask(shift)) | (word << shift);
}

void Machine::opLwr()
{
    bool ok;
    const uint32_t address = loadAddress(0, ok);
    if (!ok) return;
    const uint32_t word = memory->readWord(address & ~3u);
    const uint32_t shift = (address & 3) * 8;
    // Address & 3 = 1 gives shift 8: rt keeps its top byte and memory bytes 1..3 fill the rest.
    // Shift 0 loads the whole word.
    const uint32_t kept = shift ? gpr[fieldRt()] & ~(0xFFFFFFFFu >> shift) : 0;
    gpr[fieldRt()] = kept | (word >> shift);
}

void Machine::opSwl()
{
    bool ok;
    const uint32_t address = storeAddress(0, ok);
    if (!ok) return;
    const uint32_t aligned = address & ~3u;
    const uint32_t word = memory->readWord(aligned);
    const uint32_t shift = (3 - (address & 3)) * 8;
    // Address & 3 = 0 gives shift 24, so only rt's top byte goes into memory byte 0. Shift 0
    // stores the whole register.
    const uint32_t kept = shift ? word & ~(0xFFFFFFFFu >> shift) : 0;
    memory->writeWord(aligned, kept | (gpr[fieldRt()] >> shift));
}

void Machine::opSwr()
{
    bool ok;
    const uint32_t address = storeAddress(0, ok);
    if (!ok) return;
    const uint32_t aligned = address & ~3u;
    const uint32_t word = memory->readWord(aligned);
    const uint32_t shift = (address & 3) * 8;
    // Address & 3 = 2 gives shift 16: memory keeps its low half and rt's low half fills bytes 2
    // and 3.
    memory->writeWord(aligned, (word & lowMask(shift)) | (gpr[fieldRt()] << shift));
}
