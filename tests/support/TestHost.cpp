#include "TestHost.h"

MachineRig::MachineRig() : machine(std::make_unique<Machine>(&host)) {}

void MachineRig::place(uint32_t address, std::initializer_list<uint32_t> words, bool entry)
{
    place(address, std::vector<uint32_t>(words), entry);
}

void MachineRig::place(uint32_t address, const std::vector<uint32_t>& words, bool entry)
{
    uint32_t at = address;
    for (uint32_t word : words) {
        machine->memory->writeWord(at, word);
        at += 4;
    }
    if (entry) {
        machine->setEntryPoint(address);
        startCount = machine->cp0[Machine::Cp0Random];
    }
}

bool MachineRig::run()
{
    machine->setPauseRequested(0);
    machine->setProgramEnded(0);
    // Re-entering the loop after a pause stands for the permit that ends the
    // pause; only the very first run needs one to get past the start.
    host.permits = host.waits == 0 ? 1 : 0;
    try {
        if (host.waits == 0)
            machine->run();
        else
            machine->runLoop();
    } catch (const MachinePaused&) {
        return true;
    }
    return false;
}

bool MachineRig::step()
{
    machine->setPauseRequested(1);
    machine->setAttention(1);
    host.permits = 1;
    try {
        if (host.waits == 0) {
            // The first permit starts the loop; the second executes the step.
            host.permits = 2;
            machine->run();
        } else {
            machine->runLoop();
        }
    } catch (const MachinePaused&) {
        return true;
    }
    return false;
}

bool MachineRig::stepUntil(uint32_t address, int limit)
{
    for (int n = 0; n < limit; ++n) {
        if (machine->pc() == address) return true;
        if (!step()) return false;
    }
    return machine->pc() == address;
}
