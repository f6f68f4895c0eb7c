#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/ReaderChecks.h"

// The preset file reader on its own, without a preset manager or a processor.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    abortOnProblem(ReaderChecks::checkPresetFile(data, size));
    forgetUnusedNames();
    return 0;
}
