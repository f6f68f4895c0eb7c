#pragma once

#include "parameters/ParameterTable.h"

#include <array>
#include <type_traits>

// A preset record: a name of at most 39 characters, whether it is built in, and one
// value per parameter in index order (a choice parameter's index as a float).
struct Preset
{
    char name[40];
    bool isFactory;
    std::array<float, Param::count> values;
};

static_assert(std::is_trivially_copyable_v<Preset>);
