#include "Machine.h"

// Blocks are a size header followed by the payload. Freed blocks wait on one
// first-in first-out list per exact block size and are reused only for that
// size: never split, merged or handed out for another size.

uint32_t Machine::heapAlloc(int32_t size)
{
    if (size <= 0) return 0;
    // size + 4 rounded up to a multiple of 8, at least 16; computed in 64 bits
    // so that a request near 2^31 cannot wrap into a small block.
    const uint64_t wanted = size <= 11 ? 16 : ((uint64_t(size) + 11) & ~uint64_t(7));
    const uint32_t blockSize = wanted > 0xFFFFFFF0u ? 0xFFFFFFF0u : uint32_t(wanted);

    auto waiting = heapBlocks.find(blockSize);
    if (waiting != heapBlocks.end()) {
        const uint32_t payload = waiting->second.front();
        waiting->second.pop_front();
        if (waiting->second.empty()) heapBlocks.erase(waiting);
        return payload;
    }

    const uint32_t header = memory->heapBreak();
    const uint64_t newBreak = uint64_t(header) + blockSize;
    if (newBreak > memory->heapLimitAddress()) {
        // Past the limit the block cannot exist: report and hand out nothing.
        memory->setBreak(newBreak > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(newBreak));
        return 0;
    }
    memory->writeWord(header, blockSize);
    memory->setBreak(uint32_t(newBreak));
    return header + 4;
}

void Machine::heapFree(uint32_t payload)
{
    // The header is trusted as stored; nothing checks where the address came from.
    if (!memory->hostPointer(payload - 4)) return;
    const uint32_t blockSize = memory->readWord(payload - 4);
    memory->writeWord(payload, payload);
    heapBlocks[blockSize].push_back(payload);
}
