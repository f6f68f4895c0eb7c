#pragma once

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Four floats (or ints) side by side, for the engine's lanes: the GCC and Clang vector
// extensions, which also give the division the framework's SIMD types lack. Vector
// arithmetic rounds each lane exactly as the scalar operation does.
namespace Lanes
{
inline constexpr int width = 4;
using Vector = float __attribute__((vector_size(width * sizeof(float))));
using Mask = int __attribute__((vector_size(width * sizeof(int)))); // a comparison's result: true is -1

template <typename V = Vector, typename Element> V load(const Element* source) noexcept
{
    V vector;
    std::memcpy(&vector, source, sizeof vector);
    return vector;
}

template <typename V, typename Element> void store(Element* destination, const V& vector) noexcept
{
    std::memcpy(destination, &vector, sizeof vector);
}

inline bool any(const Mask& mask) noexcept
{
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// x where the mask is true, else +0.
inline Vector where(const Mask& mask, const Vector& x) noexcept
{
    return reinterpret_cast<Vector>(mask & reinterpret_cast<Mask>(x));
}

// Rows become columns: element k of the four vectors, row by row.
inline void transpose(Vector (&rows)[width]) noexcept
{
    const Vector t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const Vector t1 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const Vector t2 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const Vector t3 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
} // namespace Lanes
