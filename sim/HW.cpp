/*
 * Models the device register block as a byte array guarded by one mutex. Program loads and stores
 * go through read and write, which reject offsets outside the block, run per-word side effects and
 * then assemble or store little-endian bytes. A group's interrupt line is requested when its
 * status byte and enable byte share a set bit, and reading most event words clears a status bit
 * and, when no enabled bit remains, the pending line. Every raiseInterrupt and timer notification
 * is made after the lock is released.
 */
#include "HW.h"

#include <QMutexLocker>

#include "Machine.h"
#include "MachineHost.h"

namespace {

// The size of an access, indexed by size mod 8.
constexpr int accessBytes[8] = {1, 1, 2, 3, 4, 4, 4, 4};

// Word offset of timer 7's period: 0x54 + 4 * 6 = 0x6C, the last word of the block, so words
// 0x54..0x6C are the seven period registers.
constexpr uint32_t lastTimerPeriod = HW::timerPeriod + 4 * (HW::timerCount - 1);

} // namespace

HW::HW(Machine& owner) : machine(owner) {}

int HW::byteCount(int size) {
    // The unsigned cast keeps negative sizes in range: size 3 gives 3 bytes, while size -1 becomes
    // 0xFFFFFFFF, which mod 8 is 7 and gives 4 bytes.
    return accessBytes[static_cast<unsigned>(size) % 8];
}

uint32_t HW::statusOffset(int group) {
    switch (group) {
    case KeyGroup:
        return keyStatus;
    case AuxGroup:
        return auxStatus;
    case MouseGroup:
        return mouseStatus;
    case TimerGroup:
        return timerStatus;
    default:
        // Unknown groups map to registerBytes, which every caller rejects with its status >=
        // registerBytes check.
        return registerBytes;
    }
}

// The byte at offset + i lands in bits 8i, so bytes 0x12 and 0x34 at offset and offset + 1 read as
// 0x3412.
uint32_t HW::loadBytes(uint32_t offset, int bytes) const {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const uint32_t at = offset + i;
        // An unaligned access at the top of the block reads zeros past its end.
        if (at < registerBytes) value |= static_cast<uint32_t>(registers[at]) << (8 * i);
    }
    return value;
}

void HW::storeBytes(uint32_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const uint32_t at = offset + i;
        if (at < registerBytes) registers[at] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// True when any bit is set in both bytes: status 0x05 with enable 0x04 shares bit 2.
bool HW::shareSetBit(uint32_t statusByte) const {
    // Every enable byte follows its status byte.
    return (registers[statusByte] & registers[statusByte + 1]) != 0;
}

void HW::clearPendingLine(uint32_t line) {
    machine.cp0[Machine::Cp0Cause] &= ~(1u << (8 + line));
}

void HW::acknowledge(uint32_t statusByte, int bit, uint32_t line) {
    registers[statusByte] &= static_cast<uint8_t>(~(1u << bit));
    // The line stays pending while another enabled status bit of the group is still set.
    if (!shareSetBit(statusByte)) clearPendingLine(line);
}

uint32_t HW::read(uint32_t address, int size) {
    const uint32_t offset = address - base;
    // An address below base wraps to a huge offset in the unsigned subtraction and also fails
    // here, before any lock is taken.
    if (offset >= registerBytes) {
        machine.raiseException(ExcAddressLoad);
        return 0;
    }
    QMutexLocker locker(&lock);
    // Side effects key on the containing word, so a byte read at 0x0A acknowledges the key-down
    // record at 0x08.
    const uint32_t word = offset & ~3u;
    switch (word) {
    case charEvent:
        acknowledge(keyStatus, 0, keyLine);
        break;
    case keyDownEvent:
        acknowledge(keyStatus, 1, keyLine);
        break;
    case keyUpEvent:
        acknowledge(keyStatus, 2, keyLine);
        break;
    case 0x14:
        // Word 0x14 only drops the aux line's pending bit and clears no aux status bit.
        clearPendingLine(auxLine);
        break;
    case mouseMoveEvent:
        acknowledge(mouseStatus, 0, mouseLine);
        break;
    case mouseDownEvent:
        acknowledge(mouseStatus, 1, mouseLine);
        break;
    case mouseUpEvent:
        acknowledge(mouseStatus, 2, mouseLine);
        break;
    case wheelEvent + 4: // the wheel record is acknowledged by its second word
        acknowledge(mouseStatus, 3, mouseLine);
        break;
    case 0x40:
        acknowledge(mouseStatus, 4, mouseLine);
        break;
    case 0x48:
        acknowledge(mouseStatus, 5, mouseLine);
        break;
    default:
        // Timer k's period word acknowledges status bit k: word 0x5C gives (0x5C - 0x54) / 4 + 1 =
        // 3.
        if (word >= timerPeriod && word <= lastTimerPeriod)
            acknowledge(timerStatus, static_cast<int>((word - timerPeriod) / 4 + 1), timerLine);
        break;
    }
    return loadBytes(offset, byteCount(size));
}

void HW::write(uint32_t address, int size, uint32_t value) {
    const uint32_t offset = address - base;
    if (offset >= registerBytes) {
        machine.raiseException(ExcAddressStore);
        return;
    }
    const int n = byteCount(size);
    const uint32_t word = offset & ~3u;
    int requestLine = -1;
    int writtenTimer = 0;
    uint32_t writtenPeriod = 0;
    {
        QMutexLocker locker(&lock);
        // One- and two-byte sizes store that many bytes, and sizes mapped to 3 or 4 store a full
        // word: size 3 at 0x06 writes 0x06..0x09.
        storeBytes(offset, value, n <= 2 ? n : 4);
        // Writing any byte of a status word rechecks its group, so enabling a bit whose status is
        // already set requests the line at once.
        switch (word) {
        case keyStatus:
            if (shareSetBit(keyStatus)) requestLine = keyLine;
            break;
        case auxStatus:
        case 0x14:
            if (shareSetBit(auxStatus)) requestLine = auxLine;
            break;
        case mouseStatus:
            if (shareSetBit(mouseStatus)) requestLine = mouseLine;
            break;
        case timerStatus:
            if (shareSetBit(timerStatus)) requestLine = timerLine;
            break;
        default:
            if (word >= timerPeriod && word <= lastTimerPeriod) {
                writtenTimer = static_cast<int>((word - timerPeriod) / 4 + 1);
                // The whole period is read back after the store, so a byte write at 0x55 reports
                // timer 1 with the full word at 0x54.
                writtenPeriod = loadBytes(word, 4);
            }
            break;
        }
    }
    // Requests and notifications run outside the lock: they reach the
    // machine and the front end, which may come back to this block.
    if (requestLine >= 0) machine.raiseInterrupt(static_cast<uint32_t>(requestLine));
    if (writtenTimer != 0 && machine.thread != nullptr)
        machine.thread->notifyTimerWritten(writtenTimer, static_cast<int>(writtenPeriod));
}

void HW::setBit(int group, int bit) {
    const uint32_t status = statusOffset(group);
    // Unknown groups and bits outside 0..7 are ignored, and no interrupt is requested here.
    if (status >= registerBytes || bit < 0 || bit > 7) return;
    QMutexLocker locker(&lock);
    registers[status] |= static_cast<uint8_t>(1u << bit);
}

void HW::clearBit(int group, int bit) {
    const uint32_t status = statusOffset(group);
    if (status >= registerBytes || bit < 0 || bit > 7) return;
    QMutexLocker locker(&lock);
    registers[status] &= static_cast<uint8_t>(~(1u << bit));
}

void HW::storeRecord(uint32_t offset, uint32_t value, int bytes) {
    QMutexLocker locker(&lock);
    storeBytes(offset, value, bytes);
}

bool HW::requestIfEnabled(int group) {
    const uint32_t status = statusOffset(group);
    if (status >= registerBytes) return false;
    bool share;
    {
        QMutexLocker locker(&lock);
        share = shareSetBit(status);
    }
    if (!share) return false;
    // Indexed by group 1..4. Slot 0 is never reached because statusOffset has already rejected
    // every other group.
    static constexpr uint32_t lineOfGroup[] = {0, keyLine, auxLine, mouseLine, timerLine};
    machine.raiseInterrupt(lineOfGroup[group]);
    return true;
}

void HW::timerExpired(int timer) {
    if (timer < 1 || timer > timerCount) return;
    setBit(TimerGroup, timer);
    // The request is made on every expiry; the enable bits only matter to
    // the acknowledge and to writes of the status word.
    machine.raiseInterrupt(timerLine);
}

uint32_t HW::peek(uint32_t offset, int bytes) {
    QMutexLocker locker(&lock);
    return loadBytes(offset, bytes);
}
