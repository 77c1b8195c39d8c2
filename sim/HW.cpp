#include "HW.h"

#include "Machine.h"

HW::HW(Machine& owner) : machine(owner) {}

uint32_t HW::read(uint32_t address, int size)
{
    (void)address;
    (void)size;
    machine.raiseException(ExcAddressLoad);
    return 0;
}

void HW::write(uint32_t address, int size, uint32_t value)
{
    (void)address;
    (void)size;
    (void)value;
    machine.raiseException(ExcAddressStore);
}
