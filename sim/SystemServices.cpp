#include "Machine.h"

// The service dispatcher is filled in with the console and file services.
void Machine::opSyscall()
{
    raiseException(ExcSyscall);
}
