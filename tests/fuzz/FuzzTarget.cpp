// The libFuzzer entry of one target; FUZZ_TARGET names the harness.
#include "Harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::runHarness(FUZZ_TARGET, data, size);
    return 0;
}
