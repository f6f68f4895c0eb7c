#include "tests/fuzz/ScalaChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto problem = ScalaChecks::checkScalaFile(data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf(stderr, "%s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
