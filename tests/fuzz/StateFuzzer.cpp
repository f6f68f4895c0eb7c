/*
 * Checks each fuzz input as a saved state block against the shared processor, aborting on any
 * problem.
 */
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    abortOnProblem(FuzzChecks::checkStateBlock(FuzzMain::processor(), data, size));
    return 0;
}
