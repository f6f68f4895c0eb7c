#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A fingerprint of rendered audio: FNV-1a over every sample's bits, channel after
// channel, so that one changed bit anywhere changes it. Golden tests keep these
// instead of the audio itself.
class SampleChecksum
{
public:
    void add(const float* samples, std::size_t count) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
        for (std::size_t i = 0; i < count * sizeof(float); ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }

    void add(const std::vector<float>& samples) noexcept { add(samples.data(), samples.size()); }

    // As the golden tables spell it, so that a failure prints the value to paste.
    std::string text() const
    {
        char digits[19];
        std::snprintf(digits, sizeof digits, "0x%016llx", static_cast<unsigned long long>(hash));
        return digits;
    }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};
