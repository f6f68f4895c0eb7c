/*
 * Checks each fuzz input as Scala data and aborts on any reported problem.
 */
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/ScalaChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    abortOnProblem(ScalaChecks::checkScalaFile(data, size));
    return 0;
}
