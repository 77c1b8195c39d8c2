#include <QFile>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Console.h"
#include "Harnesses.h"
#include "Machine.h"
#include "MachineHost.h"
#include "Memory.h"

namespace fuzz {

namespace {

constexpr uint32_t textStart = 0x00400000;
constexpr uint32_t exceptionVector = 0x80000180;
constexpr uint32_t openFileService = 13;

// Reads the input front to back; past its end every byte reads as 0.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}
    uint8_t byte() { return position < size ? data[position++] : 0; }
    uint16_t half() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t word() { return half() | static_cast<uint32_t>(half()) << 16; }

    // A register or memory value: arbitrary, or an address in one of the
    // regions a program touches (code, data, stack, kernel, device window),
    // or a small number.
    uint32_t value() {
        switch (byte() & 7) {
        case 0:
            return word();
        case 1:
            return textStart + half();
        case 2:
            return 0x10010000u + half();
        case 3:
            return 0x7FFF0000u + half();
        case 4:
            return 0x80000000u + half();
        case 5:
            return 0xA0000000u + (byte() & 0x7F);
        case 6:
            return static_cast<uint32_t>(static_cast<int8_t>(byte()));
        default:
            return 0xFFFFFFFFu - byte();
        }
    }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

struct StopRun {};

// Hands out a fixed number of single-step permits, then unwinds the cycle
// loop. Before each instruction it also refuses to let the program open a
// file outside the scratch folder: a name without '/' is opened in the
// program's folder, which the harness points at the scratch folder.
class BoundedHost : public MachineHost {
public:
    explicit BoundedHost(int permits) : permitsLeft(permits) {}

    void notifyStartPeriodicRefresh() override {}
    void notifyStopPeriodicRefresh() override {}
    void notifyRefreshOnce() override {}
    void notifyError(const QString&, bool, errorCode) override {}
    void notifyTimerWritten(int, int) override {}
    void waitForRunPermit() override {
        if (permitsLeft-- <= 0 || opensOutsideScratch()) throw StopRun{};
    }

    Machine* machine = nullptr;

private:
    uint8_t peekByte(uint32_t address) const {
        const uint8_t* page = machine->memory->peekPage(address);
        return page != nullptr ? page[address & Memory::pageOffsetMask] : 0;
    }
    uint32_t peekWord(uint32_t address) const {
        return peekByte(address) | peekByte(address + 1) << 8 | peekByte(address + 2) << 16 |
               static_cast<uint32_t>(peekByte(address + 3)) << 24;
    }
    bool opensOutsideScratch() const {
        if (machine == nullptr) return false;
        const uint32_t next = peekWord(machine->pc());
        if ((next & 0xFC00003Fu) != 0x0000000Cu) return false;
        const uint32_t code = (next >> 6) & 0xFFFFF;
        const uint32_t service = code != 0 ? code : machine->gpr[Machine::RegV0];
        if (service != openFileService) return false;
        uint32_t at = machine->gpr[Machine::RegA0];
        for (int n = 0; n < 4096; ++n, ++at) {
            const uint8_t c = peekByte(at);
            if (c == 0) return false;
            if (c == '/') return true;
        }
        return true;
    }

    int permitsLeft;
};

std::string scratchSubfolder(const char* name) {
    const std::string folder = scratchFolder() + name + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

// A fresh machine with its own console, on a bounded host. Kernel pages are
// shared by the process, so they are dropped first: every input starts from
// the same empty memory (what the last input left is freed by the next).
struct Rig {
    explicit Rig(int permits, const std::string& folder)
        : host(permits), console(80, 25), machine(&host) {
        Memory::freeKernelPages();
        host.machine = &machine;
        machine.setConsole(&console);
        // A read service returns at once instead of waiting for a key.
        console.closeInput();
        machine.programDir = QString::fromStdString(folder);
    }
    ~Rig() {
        for (std::FILE*& file : machine.openFiles) {
            if (file != nullptr) std::fclose(file);
            file = nullptr;
        }
    }

    // Single steps until the permits run out, the program stops for good, or
    // the loop ends by itself.
    void run() {
        machine.setPauseRequested(1);
        machine.setAttention(1);
        try {
            machine.run();
        } catch (const StopRun&) {
        }
    }

    BoundedHost host;
    Console console;
    Machine machine;
};

} // namespace

void loadObjectFile(const uint8_t* data, std::size_t size) {
    static const std::string folder = scratchSubfolder("loader");
    const std::string path = folder + "prog.obj";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Rig rig(64, folder);
    rig.machine.loadObject(QString::fromStdString(path));
    if (rig.machine.getCodeLoaded()) rig.run();
}

void executeMachine(const uint8_t* data, std::size_t size) {
    static const std::string folder = scratchSubfolder("machine");
    ByteReader in(data, size);
    Rig rig(256, folder);
    Machine& m = rig.machine;

    const uint8_t flags = in.byte();
    const int codeWords = in.byte() % 32 + 1;
    for (int i = 0; i < codeWords; ++i)
        m.memory->writeWord(textStart + 4 * i, in.word());
    const int handlerWords = in.byte() % 8;
    for (int i = 0; i < handlerWords; ++i)
        m.memory->writeWord(exceptionVector + 4 * i, in.word());
    const int pokes = in.byte() % 8;
    for (int i = 0; i < pokes; ++i) {
        const uint32_t address = in.value() & ~3u;
        m.memory->writeWord(address, in.word());
    }

    m.setEntryPoint(textStart);
    m.setDelayedBranches(flags & 1);
    m.kernelHandlesExceptions = (flags >> 1) & 1;
    for (uint32_t& r : m.gpr)
        r = in.value();
    m.gpr[0] = 0;
    m.hi = in.word();
    m.lo = in.word();
    m.cp0[Machine::Cp0Status] = in.word();
    m.cp0[Machine::Cp0Cause] = in.word();
    m.cp0[Machine::Cp0Epc] = in.value();
    m.fcsr = in.word();
    for (uint32_t& f : m.fpr)
        f = in.word();
    rig.run();
}

} // namespace fuzz
