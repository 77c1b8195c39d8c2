#include "Machine.h"

// The floating-point unit is filled in with its own operations.
void Machine::opCop1()
{
    raiseException(ExcReservedInstruction);
}
