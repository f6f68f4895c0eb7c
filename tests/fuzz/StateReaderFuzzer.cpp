#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/ReaderChecks.h"
#include "tests/fuzz/ReaderParts.h"

// The state block reader and every state part's own reader, without a processor.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* parts = new ReaderParts;
    abortOnProblem(ReaderChecks::checkStateBlock(parts->get(), data, size));
    forgetUnusedNames();
    return 0;
}
