#include "Macro.h"

#include "Assembler.h"
#include "Listing.h"
#include "Pseudo.h"

bool DualMacro::process(const char* operands) {
    Macro* variant =
        delaySlotMode && withDelaySlots ? withDelaySlots.get() : withoutDelaySlots.get();
    if (!variant) {
        listing->undefinedOperation(0, 2);
        listing->blankLine();
        return false;
    }
    return variant->process(operands);
}

bool Macro::process(const char*) {
    listing->undefinedOperation(0, 2);
    listing->blankLine();
    return false;
}
