#pragma once

/*  Lanes for rendering several voices, taps or lines side by side: GCC vector types of 4 lanes
    (the baseline x86-64 instruction set), 8 lanes (AVX2) or 16 lanes (AVX-512), with the few
    operations the synth needs. Every lane does exactly the arithmetic one value would do alone, with no fused
    multiply-add, so either width gives the same bits as the scalar code.

    Everything here has internal linkage on purpose: the files that render are compiled once per
    instruction set, and each must keep its own copy of these functions.
*/

#include "engine/Synth.h"

#include <cmath>
#include <array>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace nuvel
{
namespace
{

// GCC takes no vector size that depends on a template argument, so each width is spelt out.
template <int width>
struct LaneTypes;

template <>
struct LaneTypes<4>
{
    using Float = float __attribute__ ((vector_size (16)));
    using Int = int __attribute__ ((vector_size (16)));
    using UInt = unsigned __attribute__ ((vector_size (16)));
    using DoubleHalf = double __attribute__ ((vector_size (16)));
    using FloatHalf = float __attribute__ ((vector_size (8)));
    using IntHalf = int __attribute__ ((vector_size (8)));
};

template <>
struct LaneTypes<8>
{
    using Float = float __attribute__ ((vector_size (32)));
    using Int = int __attribute__ ((vector_size (32)));
    using UInt = unsigned __attribute__ ((vector_size (32)));
    using DoubleHalf = double __attribute__ ((vector_size (32)));
    using FloatHalf = float __attribute__ ((vector_size (16)));
    using IntHalf = int __attribute__ ((vector_size (16)));
};

template <>
struct LaneTypes<16>
{
    using Float = float __attribute__ ((vector_size (64)));
    using Int = int __attribute__ ((vector_size (64)));
    using UInt = unsigned __attribute__ ((vector_size (64)));
    using DoubleHalf = double __attribute__ ((vector_size (64)));
    using FloatHalf = float __attribute__ ((vector_size (32)));
    using IntHalf = int __attribute__ ((vector_size (32)));
};

template <int width>
using FloatLanes = typename LaneTypes<width>::Float;
template <int width>
using IntLanes = typename LaneTypes<width>::Int;
template <int width>
using UIntLanes = typename LaneTypes<width>::UInt;
template <int width>
using DoubleHalf = typename LaneTypes<width>::DoubleHalf;
template <int width>
using LongHalf = decltype (DoubleHalf<width> {} < DoubleHalf<width> {});

// The lanes of double values as two halves of native width: wider double vectors lose their
// packed compares.
template <int width>
struct DoubleLanes
{
    DoubleHalf<width> low, high;

    double operator[] (size_t lane) const { return lane < width / 2 ? low[lane] : high[lane - width / 2]; }
};

template <int width>
struct DoubleMask
{
    LongHalf<width> low, high;
};

template <int width>
DoubleLanes<width> lanes (double x) { return { DoubleHalf<width> {} + x, DoubleHalf<width> {} + x }; }

template <int width>
DoubleLanes<width> operator+ (const DoubleLanes<width>& a, const DoubleLanes<width>& b) { return { a.low + b.low, a.high + b.high }; }
template <int width>
DoubleLanes<width> operator- (const DoubleLanes<width>& a, const DoubleLanes<width>& b) { return { a.low - b.low, a.high - b.high }; }
template <int width>
DoubleLanes<width> operator* (const DoubleLanes<width>& a, const DoubleLanes<width>& b) { return { a.low * b.low, a.high * b.high }; }
template <int width>
DoubleLanes<width> operator/ (const DoubleLanes<width>& a, const DoubleLanes<width>& b) { return { a.low / b.low, a.high / b.high }; }
template <int width>
DoubleLanes<width> operator+ (const DoubleLanes<width>& a, double b) { return a + lanes<width> (b); }
template <int width>
DoubleLanes<width> operator- (const DoubleLanes<width>& a, double b) { return a - lanes<width> (b); }
template <int width>
DoubleLanes<width> operator* (const DoubleLanes<width>& a, double b) { return a * lanes<width> (b); }
template <int width>
DoubleLanes<width> operator+ (double a, const DoubleLanes<width>& b) { return lanes<width> (a) + b; }
template <int width>
DoubleLanes<width> operator- (double a, const DoubleLanes<width>& b) { return lanes<width> (a) - b; }
template <int width>
DoubleLanes<width> operator* (double a, const DoubleLanes<width>& b) { return lanes<width> (a) * b; }
template <int width>
DoubleMask<width> operator< (const DoubleLanes<width>& a, const DoubleLanes<width>& b) { return { a.low < b.low, a.high < b.high }; }
template <int width>
DoubleMask<width> operator< (const DoubleLanes<width>& a, double b) { return a < lanes<width> (b); }
template <int width>
DoubleMask<width> operator> (const DoubleLanes<width>& a, const DoubleLanes<width>& b) { return b < a; }

template <int width>
DoubleMask<width> operator| (const DoubleMask<width>& a, const DoubleMask<width>& b) { return { a.low | b.low, a.high | b.high }; }

// Whether any lane of a mask is set (a mask's lanes have all their bits set or none), in one
// test where the instruction set has one for its width: sixteen lanes run only with AVX-512 and
// eight only with AVX2; four read the lanes' sign bits.
template <typename Vector>
[[gnu::always_inline]] inline bool anyBitSet (const Vector& bits)
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (sizeof (Vector) == 64)
        return _mm512_test_epi64_mask ((__m512i) bits, (__m512i) bits) != 0;
    else if constexpr (sizeof (Vector) == 32)
        return _mm256_testz_si256 ((__m256i) bits, (__m256i) bits) == 0;
    else if constexpr (sizeof (Vector) == 16)
        return _mm_movemask_epi8 ((__m128i) bits) != 0;
    else
#endif
    {
        std::array<int32_t, sizeof (Vector) / sizeof (int32_t)> lanes;
        std::memcpy (lanes.data(), &bits, sizeof bits);
        int32_t all = 0;
        for (const int32_t lane : lanes)
            all |= lane;
        return all != 0;
    }
}

// Whether any lane's mask is set.
template <int width>
bool anyLane (const DoubleMask<width>& mask) { return anyBitSet (mask.low | mask.high); }

// Whether any lane of x lies below `low` or above `high`. Sixteen lanes, which run only with
// AVX-512, compare straight into mask registers and test those; eight, only with AVX2, test the
// comparisons' sign bits.
template <int width>
[[gnu::always_inline]] inline bool anyOutside (const DoubleLanes<width>& x, const DoubleLanes<width>& low, const DoubleLanes<width>& high)
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (sizeof (DoubleHalf<width>) == 64)
    {
        const auto outside = [] (const DoubleHalf<width>& value, const DoubleHalf<width>& below, const DoubleHalf<width>& above) {
            return static_cast<unsigned> (_mm512_cmp_pd_mask ((__m512d) value, (__m512d) below, _CMP_LT_OQ)
                                          | _mm512_cmp_pd_mask ((__m512d) value, (__m512d) above, _CMP_GT_OQ));
        };
        return (outside (x.low, low.low, high.low) | outside (x.high, low.high, high.high)) != 0;
    }
    else if constexpr (sizeof (DoubleHalf<width>) == 32)
    {
        const __m256d lowHalf = _mm256_or_pd (_mm256_cmp_pd ((__m256d) x.low, (__m256d) low.low, _CMP_LT_OQ),
                                              _mm256_cmp_pd ((__m256d) x.low, (__m256d) high.low, _CMP_GT_OQ));
        const __m256d highHalf = _mm256_or_pd (_mm256_cmp_pd ((__m256d) x.high, (__m256d) low.high, _CMP_LT_OQ),
                                               _mm256_cmp_pd ((__m256d) x.high, (__m256d) high.high, _CMP_GT_OQ));
        return _mm256_movemask_pd (_mm256_or_pd (lowHalf, highHalf)) != 0;
    }
    else
#endif
        return anyLane ((x < low) | (x > high));
}

inline bool anyLane (bool condition) { return condition; }

inline bool anyOutside (double x, double low, double high) { return x < low || x > high; }

// Whether any lane of an integer mask, or of a comparison of floats, is set.
template <typename Mask>
bool anyLane (const Mask& mask) { return anyBitSet (mask); }

template <int width>
DoubleLanes<width> select (const DoubleMask<width>& mask, const DoubleLanes<width>& a, const DoubleLanes<width>& b)
{
    return { mask.low ? a.low : b.low, mask.high ? a.high : b.high };
}

template <typename Vector, typename Mask>
Vector select (const Mask& mask, const Vector& a, const Vector& b)
{
    return mask ? a : b;
}

template <typename T>
T select (bool condition, T a, T b) { return condition ? a : b; }

template <typename T>
T minOf (const T& a, const T& b) { return select (b < a, b, a); } // as std::min

// Joins two halves into one vector.
template <typename Whole, typename Half>
Whole join (const Half& low, const Half& high)
{
    constexpr size_t halfLanes = sizeof (Half) / sizeof (low[0]);
    if constexpr (halfLanes == 2)
        return __builtin_shufflevector (low, high, 0, 1, 2, 3);
    else if constexpr (halfLanes == 4)
        return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
    else
        return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The lower or upper half of a vector.
template <typename Half, bool upper = false, typename Whole>
Half halfOf (const Whole& x)
{
    Half half;
    std::memcpy (&half, reinterpret_cast<const char*> (&x) + (upper ? sizeof half : 0), sizeof half);
    return half;
}

template <int width>
FloatLanes<width> toFloat (const DoubleLanes<width>& x)
{
    using Half = typename LaneTypes<width>::FloatHalf;
    return join<FloatLanes<width>> (__builtin_convertvector (x.low, Half), __builtin_convertvector (x.high, Half));
}

inline float toFloat (double x) { return static_cast<float> (x); }

template <typename Double, typename Float>
Double toDouble (const Float& x)
{
    if constexpr (std::is_same_v<Double, double>)
    {
        return x;
    }
    else
    {
        constexpr int width = sizeof (Float) / sizeof (float);
        using Half = typename LaneTypes<width>::FloatHalf;
        return { __builtin_convertvector (halfOf<Half> (x), DoubleHalf<width>),
                 __builtin_convertvector (halfOf<Half, true> (x), DoubleHalf<width>) };
    }
}

// Truncation towards zero, exact for the small values the synth produces. Sixteen lanes run only
// with AVX-512 and eight only with AVX2, which round in one instruction; four go through integers.
template <typename Half, typename IntHalf>
Half truncated (const Half& x)
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (sizeof (Half) == 64)
        return (Half) __builtin_ia32_rndscalepd_mask ((__v8df) x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC, (__v8df) x, (__mmask8) -1,
                                                      _MM_FROUND_CUR_DIRECTION);
    else if constexpr (sizeof (Half) == 32)
        return __builtin_ia32_roundpd256 (x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    else
#endif
        return __builtin_convertvector (__builtin_convertvector (x, IntHalf), Half);
}

// floor(); for phases that are never negative truncation alone is the floor.
template <bool mayBeNegative, typename Half, typename IntHalf>
Half floorOf (const Half& x)
{
    const Half whole = truncated<Half, IntHalf> (x);
    if constexpr (mayBeNegative)
        return whole - (x < whole ? Half {} + 1.0 : Half {});
    else
        return whole;
}

// Below one cycle the floor is 0 and subtracting it changes nothing, so no test is needed. A
// phase moves on by less than half a cycle a sample, so it is mostly below two, where the floor
// is 1 and a comparison stands in for the slower rounding in the chain from sample to sample.
template <typename Half>
Half wrapOnce (const Half& x) { return x >= 1.0 ? x - 1.0 : x; }

template <int width>
DoubleLanes<width> wrapPhase (const DoubleLanes<width>& phase)
{
    using Half = DoubleHalf<width>;
    using IntHalf = typename LaneTypes<width>::IntHalf;
    const DoubleLanes<width> wrapped { wrapOnce (phase.low), wrapOnce (phase.high) };
    if (! anyLane (DoubleMask<width> { wrapped.low >= 1.0, wrapped.high >= 1.0 }))
        return wrapped;

    return { phase.low - floorOf<false, Half, IntHalf> (phase.low), phase.high - floorOf<false, Half, IntHalf> (phase.high) };
}

inline void wrapPhase (double& phase)
{
    if (phase >= 1.0)
        phase -= std::floor (phase);
}

template <typename Float>
Float absOf (const Float& x)
{
    using Int = decltype (x < x);
    return (Float) ((Int) x & 0x7fffffff);
}

template <typename Float>
Float flushLanes (const Float& x) { return select (absOf (x) < 1.0e-20f, Float {}, x); }

// Each lane's table entry and the next one, read as one pair: cheaper than two gathers.
template <int width>
[[gnu::always_inline]] inline void tableEntries (const float* table, const IntLanes<width>& index, FloatLanes<width>& start, FloatLanes<width>& next)
{
    using Pair = float __attribute__ ((vector_size (8)));
    using Quad = FloatLanes<4>;
    const auto pairAt = [table] (int entry) {
        Pair pair;
        std::memcpy (&pair, table + entry, sizeof pair);
        return pair;
    };

    if constexpr (width == 16)
    {
        // As two runs of eight: faster than gathers on the processors measured.
        using Half = LaneTypes<16>::IntHalf;
        FloatLanes<8> lowStart, lowNext, highStart, highNext;
        tableEntries<8> (table, halfOf<Half> (index), lowStart, lowNext);
        tableEntries<8> (table, halfOf<Half, true> (index), highStart, highNext);
        start = join<FloatLanes<16>> (lowStart, highStart);
        next = join<FloatLanes<16>> (lowNext, highNext);
    }
    else if constexpr (width == 8)
    {
        const Quad first = __builtin_shufflevector (pairAt (index[0]), pairAt (index[1]), 0, 1, 2, 3);
        const Quad second = __builtin_shufflevector (pairAt (index[2]), pairAt (index[3]), 0, 1, 2, 3);
        const Quad third = __builtin_shufflevector (pairAt (index[4]), pairAt (index[5]), 0, 1, 2, 3);
        const Quad fourth = __builtin_shufflevector (pairAt (index[6]), pairAt (index[7]), 0, 1, 2, 3);
        const FloatLanes<8> low = __builtin_shufflevector (first, third, 0, 1, 2, 3, 4, 5, 6, 7);
        const FloatLanes<8> high = __builtin_shufflevector (second, fourth, 0, 1, 2, 3, 4, 5, 6, 7);
        start = __builtin_shufflevector (low, high, 0, 2, 8, 10, 4, 6, 12, 14);
        next = __builtin_shufflevector (low, high, 1, 3, 9, 11, 5, 7, 13, 15);
    }
    else
    {
        const Quad first = __builtin_shufflevector (pairAt (index[0]), pairAt (index[1]), 0, 1, 2, 3);
        const Quad second = __builtin_shufflevector (pairAt (index[2]), pairAt (index[3]), 0, 1, 2, 3);
        start = __builtin_shufflevector (first, second, 0, 2, 4, 6);
        next = __builtin_shufflevector (first, second, 1, 3, 5, 7);
    }
}

// A table position for each of half the lanes of phases: the entry, and the fraction returned.
template <bool mayBeNegative, int width>
[[gnu::always_inline]] inline typename LaneTypes<width>::FloatHalf tablePosition (const DoubleHalf<width>& x, typename LaneTypes<width>::IntHalf& index)
{
    using Half = DoubleHalf<width>;
    using IntHalf = typename LaneTypes<width>::IntHalf;

    const Half position = (x - floorOf<mayBeNegative, Half, IntHalf> (x)) * static_cast<double> (Synth::sineTableSize);
    Half whole = truncated<Half, IntHalf> (position);
    if constexpr (mayBeNegative)
    {
        whole = whole < 0.0 ? Half {} : whole;
        // A phase a hair below a whole cycle can round up to exactly one table length.
        whole = whole > Synth::sineTableSize - 1.0 ? Half {} + (Synth::sineTableSize - 1.0) : whole;
    }
    index = __builtin_convertvector (whole, IntHalf);
    return __builtin_convertvector (position - whole, typename LaneTypes<width>::FloatHalf);
}

// The table sine of Synth::sine for every lane. A non-negative phase minus its floor is exact and
// below one, so only phases that may be negative need the index held within the table.
template <bool mayBeNegative, int width>
[[gnu::always_inline]] inline FloatLanes<width> tableSine (const float* table, const DoubleLanes<width>& phase)
{
    typename LaneTypes<width>::IntHalf low, high;
    const auto lowFraction = tablePosition<mayBeNegative, width> (phase.low, low);
    const auto highFraction = tablePosition<mayBeNegative, width> (phase.high, high);
    const auto fraction = join<FloatLanes<width>> (lowFraction, highFraction);

    FloatLanes<width> start, next;
    tableEntries<width> (table, join<IntLanes<width>> (low, high), start, next);
    return start + (next - start) * fraction;
}

// The same for phases that move so slowly that all lanes mostly read one table entry, or it and
// the next: then those entries are read once for all.
template <bool mayBeNegative, int width>
[[gnu::always_inline]] inline FloatLanes<width> slowTableSine (const float* table, const DoubleLanes<width>& phase)
{
    using Int = IntLanes<width>;
    using Float = FloatLanes<width>;
    typename LaneTypes<width>::IntHalf low, high;
    const auto lowFraction = tablePosition<mayBeNegative, width> (phase.low, low);
    const auto highFraction = tablePosition<mayBeNegative, width> (phase.high, high);
    const auto fraction = join<Float> (lowFraction, highFraction);
    const Int index = join<Int> (low, high);

    Float start, next;
    const int first = index[0];
    const Int beyond = index - first;
    if (! anyLane ((UIntLanes<width>) beyond > 1u))
    {
        const float atFirst = table[first], atSecond = table[first + 1];
        // Only a lane one entry on reads the entry after the next, which then lies in the table.
        const float atThird = first + 2 <= Synth::sineTableSize ? table[first + 2] : atSecond;
        const Int second = beyond == 1;
        start = select (second, Float {} + atSecond, Float {} + atFirst);
        next = select (second, Float {} + atThird, Float {} + atSecond);
    }
    else
    {
        tableEntries<width> (table, index, start, next);
    }
    return start + (next - start) * fraction;
}

// Whether any of the values, a whole number of lanes, lies strictly between 0 and 1e-20 in
// magnitude, where a state is flushed to 0. Their magnitudes less one, as unsigned bits, take 0
// out of the way: it becomes the largest.
template <int width>
bool anyFlushed (const float* values, size_t count)
{
    using Bits = UIntLanes<width>;
    constexpr float flushedBelow = 1.0e-20f;
    unsigned below;
    std::memcpy (&below, &flushedBelow, sizeof below);

    Bits least = ~Bits {};
    for (size_t i = 0; i < count; i += width)
    {
        Bits bits;
        std::memcpy (&bits, values + i, sizeof bits);
        const Bits key = (bits & 0x7fffffffu) - 1u;
        least = key < least ? key : least;
    }
    return anyLane (least < below - 1u);
}

// Lanes loaded from and stored to runs of values.
template <int width>
FloatLanes<width> loadLanes (const float* values)
{
    FloatLanes<width> lanes;
    std::memcpy (&lanes, values, sizeof lanes);
    return lanes;
}

template <int width>
DoubleLanes<width> loadLanes (const double* values)
{
    DoubleLanes<width> lanes;
    std::memcpy (&lanes.low, values, sizeof lanes.low);
    std::memcpy (&lanes.high, values + width / 2, sizeof lanes.high);
    return lanes;
}

template <int width>
void storeLanes (float* values, const FloatLanes<width>& lanes) { std::memcpy (values, &lanes, sizeof lanes); }

// Turns `width` rows of `width` lanes into `width` rows of what was one lane of each: samples of
// voices into runs of each voice's samples, and back.
template <int width>
std::array<FloatLanes<width>, width> transpose (const FloatLanes<width>* rows)
{
    using Row = FloatLanes<width>;
    if constexpr (width == 4)
    {
        const Row t0 = __builtin_shufflevector (rows[0], rows[1], 0, 4, 1, 5);
        const Row t1 = __builtin_shufflevector (rows[0], rows[1], 2, 6, 3, 7);
        const Row t2 = __builtin_shufflevector (rows[2], rows[3], 0, 4, 1, 5);
        const Row t3 = __builtin_shufflevector (rows[2], rows[3], 2, 6, 3, 7);
        return { __builtin_shufflevector (t0, t2, 0, 1, 4, 5), __builtin_shufflevector (t0, t2, 2, 3, 6, 7),
                 __builtin_shufflevector (t1, t3, 0, 1, 4, 5), __builtin_shufflevector (t1, t3, 2, 3, 6, 7) };
    }
    else if constexpr (width == 8)
    {
        std::array<Row, 8> pairs, quads, result;
        for (size_t i = 0; i < 8; i += 2)
        {
            pairs[i] = __builtin_shufflevector (rows[i], rows[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            pairs[i + 1] = __builtin_shufflevector (rows[i], rows[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        for (size_t i = 0; i < 8; i += 4)
        {
            quads[i] = __builtin_shufflevector (pairs[i], pairs[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            quads[i + 1] = __builtin_shufflevector (pairs[i], pairs[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            quads[i + 2] = __builtin_shufflevector (pairs[i + 1], pairs[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
            quads[i + 3] = __builtin_shufflevector (pairs[i + 1], pairs[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
        }
        for (size_t i = 0; i < 4; ++i)
        {
            result[i] = __builtin_shufflevector (quads[i], quads[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            result[i + 4] = __builtin_shufflevector (quads[i], quads[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
        return result;
    }
    else
    {
        // Four stages, each swapping the off-diagonal blocks of every block twice its size: of eight
        // lanes, then four, two and one. Each row of a stage takes two rows of the one before.
        std::array<Row, 16> a, b;
        for (size_t i = 0; i < 8; ++i)
        {
            a[i] = __builtin_shufflevector (rows[i], rows[i + 8], 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
            a[i + 8] = __builtin_shufflevector (rows[i], rows[i + 8], 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
        }
        for (size_t i = 0; i < 16; i += 8)
            for (size_t j = i; j < i + 4; ++j)
            {
                b[j] = __builtin_shufflevector (a[j], a[j + 4], 0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
                b[j + 4] = __builtin_shufflevector (a[j], a[j + 4], 4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
            }
        for (size_t i = 0; i < 16; i += 4)
            for (size_t j = i; j < i + 2; ++j)
            {
                a[j] = __builtin_shufflevector (b[j], b[j + 2], 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29);
                a[j + 2] = __builtin_shufflevector (b[j], b[j + 2], 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31);
            }
        std::array<Row, 16> result;
        for (size_t i = 0; i < 16; i += 2)
        {
            result[i] = __builtin_shufflevector (a[i], a[i + 1], 0, 16, 2, 18, 4, 20, 6, 22, 8, 24, 10, 26, 12, 28, 14, 30);
            result[i + 1] = __builtin_shufflevector (a[i], a[i + 1], 1, 17, 3, 19, 5, 21, 7, 23, 9, 25, 11, 27, 13, 29, 15, 31);
        }
        return result;
    }
}

} // namespace
} // namespace nuvel
