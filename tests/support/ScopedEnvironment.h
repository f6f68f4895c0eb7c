#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for the scope (unsets it for a null value), then puts back
// what was there.
struct ScopedEnvironment
{
    ScopedEnvironment(const char* variable, const char* value) : name(variable)
    {
        if (const char* old = std::getenv(variable))
            previous = old;
        if (value != nullptr)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    ~ScopedEnvironment()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    const char* name;
    std::optional<std::string> previous;
};
