#include "tests/fuzz/FuzzMain.h"
#include "tests/fuzz/ReaderChecks.h"

// The state block reader and every state part's own reader, without restoring a processor:
// the processor only lends its parts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMain::abortOnProblem(ReaderChecks::checkStateBlock(FuzzMain::processor().getStateParts(), data, size));
    return 0;
}
