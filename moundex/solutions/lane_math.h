// The arithmetic the solutions' kernels are written in, for one double or for
// a vector of 2, 4 or 8 (GCC's vector extensions): every operation is the same
// IEEE operation on each lane, so a kernel gives the same bits at every width.
// Internal to the solutions' math files.
#pragma once

#include <bit>
#include <type_traits>
#include <cmath>
#include <cstdint>

namespace moundex::lanes {

using Double2 = double __attribute__((vector_size(16)));
using Int2 = std::int64_t __attribute__((vector_size(16)));
using UInt2 = std::uint64_t __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));
using Int4 = std::int64_t __attribute__((vector_size(32)));
using Double8 = double __attribute__((vector_size(64)));
using Int8 = std::int64_t __attribute__((vector_size(64)));
using UInt4 = std::uint64_t __attribute__((vector_size(32)));
using UInt8 = std::uint64_t __attribute__((vector_size(64)));

template <class V>
struct Lane;
template <>
struct Lane<double> {
  using Int = std::int64_t;
  static constexpr int Width = 1;
};
template <>
struct Lane<Double2> {
  using Int = Int2;
  using Unsigned = UInt2;
  static constexpr int Width = 2;
};
template <>
struct Lane<Double4> {
  using Int = Int4;
  using Unsigned = UInt4;
  static constexpr int Width = 4;
};
template <>
struct Lane<Double8> {
  using Int = Int8;
  using Unsigned = UInt8;
  static constexpr int Width = 8;
};

// Two vectors carried side by side, every operation done on the one and then
// the other: two independent chains of dependent steps written interleaved,
// so that the processor works on both at once where one would leave it
// waiting. Each lane gets the very operations of a single vector.
template <class T>
struct Both {
  T a;
  T b;
};
template <class T>
inline constexpr bool IsBoth = false;
template <class T>
inline constexpr bool IsBoth<Both<T>> = true;
template <class T>
struct Lane<Both<T>> {
  using Int = Both<typename Lane<T>::Int>;
  using Inner = T;
  static constexpr int Width = 2 * Lane<T>::Width;
};

template <class V>
using IntOf = typename Lane<V>::Int;

#define MOUNDEX_BOTH_OPERATOR(op)                                                               \
  template <class T, class U>                                                                   \
  [[gnu::always_inline]] inline auto operator op(const Both<T>& x, const Both<U>& y)            \
      ->Both<decltype(x.a op y.a)> {                                                            \
    return {x.a op y.a, x.b op y.b};                                                            \
  }                                                                                             \
  template <class T, class S, std::enable_if_t<std::is_arithmetic_v<S>, int> = 0>               \
  [[gnu::always_inline]] inline auto operator op(const Both<T>& x, S y)->Both<decltype(x.a op y)> { \
    return {x.a op y, x.b op y};                                                                \
  }                                                                                             \
  template <class T, class S, std::enable_if_t<std::is_arithmetic_v<S>, int> = 0>               \
  [[gnu::always_inline]] inline auto operator op(S x, const Both<T>& y)->Both<decltype(x op y.a)> { \
    return {x op y.a, x op y.b};                                                                \
  }
MOUNDEX_BOTH_OPERATOR(+)
MOUNDEX_BOTH_OPERATOR(-)
MOUNDEX_BOTH_OPERATOR(*)
MOUNDEX_BOTH_OPERATOR(/)
MOUNDEX_BOTH_OPERATOR(&)
MOUNDEX_BOTH_OPERATOR(|)
MOUNDEX_BOTH_OPERATOR(^)
MOUNDEX_BOTH_OPERATOR(<<)
MOUNDEX_BOTH_OPERATOR(>>)
MOUNDEX_BOTH_OPERATOR(<)
MOUNDEX_BOTH_OPERATOR(<=)
MOUNDEX_BOTH_OPERATOR(>)
MOUNDEX_BOTH_OPERATOR(>=)
MOUNDEX_BOTH_OPERATOR(==)
MOUNDEX_BOTH_OPERATOR(!=)
#undef MOUNDEX_BOTH_OPERATOR
template <class T>
[[gnu::always_inline]] inline Both<T> operator-(const Both<T>& x) {
  return {-x.a, -x.b};
}
template <class T>
[[gnu::always_inline]] inline auto operator!(const Both<T>& x) -> Both<decltype(!x.a)> {
  return {!x.a, !x.b};
}

#define MOUNDEX_LANE_INLINE [[gnu::always_inline]] inline

template <class V>
MOUNDEX_LANE_INLINE V Splat(double c) {
  if constexpr (IsBoth<V>) {
    using Inner = typename Lane<V>::Inner;
    return {Splat<Inner>(c), Splat<Inner>(c)};
  } else if constexpr (Lane<V>::Width == 1) {
    return c;
  } else {
    V v;
    for (int l = 0; l < Lane<V>::Width; ++l) v[l] = c;
    return v;
  }
}

template <class V>
MOUNDEX_LANE_INLINE IntOf<V> SplatInt(std::int64_t c) {
  if constexpr (IsBoth<V>) {
    using Inner = typename Lane<V>::Inner;
    return {SplatInt<Inner>(c), SplatInt<Inner>(c)};
  } else if constexpr (Lane<V>::Width == 1) {
    return c;
  } else {
    IntOf<V> v;
    for (int l = 0; l < Lane<V>::Width; ++l) v[l] = c;
    return v;
  }
}

// The builtin, not std::bit_cast: unoptimised, that is a call to a function
// compiled without AVX, which takes and returns vectors in another way.
template <class V>
MOUNDEX_LANE_INLINE IntOf<V> BitsOf(V v) {
  return __builtin_bit_cast(IntOf<V>, v);
}
template <class V>
MOUNDEX_LANE_INLINE V DoubleOf(IntOf<V> bits) {
  return __builtin_bit_cast(V, bits);
}

// The lanes of `yes` where the mask (a comparison) holds, else those of `no`.
template <class V, class M>
MOUNDEX_LANE_INLINE V Select(M mask, V yes, V no) {
  return mask ? yes : no;
}
template <class M, class T>
MOUNDEX_LANE_INLINE Both<T> Select(Both<M> mask, Both<T> yes, Both<T> no) {
  return {Select(mask.a, yes.a, no.a), Select(mask.b, yes.b, no.b)};
}

template <class V>
MOUNDEX_LANE_INLINE V Abs(V v) {
  return DoubleOf<V>(BitsOf(v) & SplatInt<V>(0x7FFFFFFFFFFFFFFF));
}

template <class V>
MOUNDEX_LANE_INLINE V ToDouble(IntOf<V> i) {
  if constexpr (Lane<V>::Width == 1) {
    return static_cast<double>(i);
  } else {
    return __builtin_convertvector(i, V);
  }
}

// table[index].*field in each lane.
template <class V, class Entry>
MOUNDEX_LANE_INLINE V Gather(const Entry* table, IntOf<V> index, double Entry::*field) {
  if constexpr (IsBoth<V>) {
    using Inner = typename Lane<V>::Inner;
    return {Gather<Inner>(table, index.a, field), Gather<Inner>(table, index.b, field)};
  } else if constexpr (Lane<V>::Width == 1) {
    return table[index].*field;
  } else {
    V v;
    for (int l = 0; l < Lane<V>::Width; ++l) v[l] = table[index[l]].*field;
    return v;
  }
}

// Two neighbouring fields of table[index] in each lane, first and first + 1,
// each lane's pair read at once.
template <class V>
struct Pair {
  V first;
  V second;
};
template <class V, class Entry>
MOUNDEX_LANE_INLINE Pair<V> GatherPair(const Entry* table, IntOf<V> index, double Entry::*first) {
  static_assert(sizeof(Entry) % sizeof(double) == 0);
  if constexpr (IsBoth<V>) {
    using Inner = typename Lane<V>::Inner;
    const Pair<Inner> a = GatherPair<Inner>(table, index.a, first);
    const Pair<Inner> b = GatherPair<Inner>(table, index.b, first);
    return {{a.first, b.first}, {a.second, b.second}};
  } else if constexpr (Lane<V>::Width == 1) {
    const double* entry = &(table[index].*first);
    return {entry[0], entry[1]};
  } else {
    constexpr int Width = Lane<V>::Width;
    Double2 pairs[Width];
    for (int l = 0; l < Width; ++l) __builtin_memcpy(&pairs[l], &(table[index[l]].*first), sizeof(Double2));
    V firsts;
    V seconds;
    for (int l = 0; l < Width; ++l) {
      firsts[l] = pairs[l][0];
      seconds[l] = pairs[l][1];
    }
    return {firsts, seconds};
  }
}

template <class V>
MOUNDEX_LANE_INLINE V Sqrt(V v) {
  if constexpr (Lane<V>::Width == 1) {
    return std::sqrt(v);
  } else {
    for (int l = 0; l < Lane<V>::Width; ++l) v[l] = __builtin_sqrt(v[l]);
    return v;
  }
}

// The largest lane, by halving: lanes of the upper half against the lower.
MOUNDEX_LANE_INLINE std::int64_t MaxLane(Int2 v) { return v[0] > v[1] ? v[0] : v[1]; }
MOUNDEX_LANE_INLINE std::int64_t MaxLane(Int4 v) {
  const Int4 swapped = __builtin_shufflevector(v, v, 2, 3, 0, 1);
  v = v > swapped ? v : swapped;
  return v[0] > v[1] ? v[0] : v[1];
}
MOUNDEX_LANE_INLINE std::int64_t MaxLane(Int8 v) {
  const Int8 swapped = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
  v = v > swapped ? v : swapped;
  const Int8 pairs = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
  v = v > pairs ? v : pairs;
  return v[0] > v[1] ? v[0] : v[1];
}

template <class T>
MOUNDEX_LANE_INLINE std::int64_t MaxLane(Both<T> v) {
  const std::int64_t a = MaxLane(v.a);
  const std::int64_t b = MaxLane(v.b);
  return a > b ? a : b;
}

// v shifted right by n bits, zeros shifted in.
template <class V>
MOUNDEX_LANE_INLINE IntOf<V> ShiftRightLogical(IntOf<V> v, int n) {
  if constexpr (IsBoth<V>) {
    using Inner = typename Lane<V>::Inner;
    return {ShiftRightLogical<Inner>(v.a, n), ShiftRightLogical<Inner>(v.b, n)};
  } else if constexpr (Lane<V>::Width == 1) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) >> n);
  } else {
    using Unsigned = typename Lane<V>::Unsigned;
    return __builtin_bit_cast(IntOf<V>, __builtin_bit_cast(Unsigned, v) >> n);
  }
}

// The sign bits of a 4-lane mask (a comparison: each lane all ones or all
// zeros) in one instruction, where or-ing the lanes one by one takes nine.
// Only the AVX2 kernels have 4-lane masks, so the instruction is there; it is
// written as assembly because g++ offers the AVX builtins only to functions
// compiled for AVX, and these helpers are generic until inlined. clang++
// keeps the lanes one by one.
#if defined(__x86_64__) && !defined(__clang__)
#define MOUNDEX_LANE_SIGNS 1
template <class M>
MOUNDEX_LANE_INLINE int SignsOf(M mask) {
  int signs;
  asm("vmovmskpd %1, %0" : "=r"(signs) : "x"(__builtin_bit_cast(Double4, mask)));
  return signs;
}
#endif
template <class M>
inline constexpr bool IsFourLaneMask = sizeof(M) == sizeof(Int4);

// Whether every lane of the mask (a comparison) holds.
template <class M>
MOUNDEX_LANE_INLINE bool All(M mask) {
#ifdef MOUNDEX_LANE_SIGNS
  if constexpr (IsFourLaneMask<M>) return SignsOf(mask) == 0xF;
#endif
  std::int64_t all = -1;
  for (int l = 0; l < static_cast<int>(sizeof mask / sizeof mask[0]); ++l) all &= mask[l];
  return all != 0;
}

// Whether any lane of the mask (a comparison) holds. The lanes are or-ed one by
// one: g++ 12 stops with an internal error at -O3 on an 8-lane mask reduced by
// halving (shuffled and or-ed, or negated and compared).
template <class M>
MOUNDEX_LANE_INLINE bool Any(M mask) {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int>) {
    return mask != 0;
  } else {
#ifdef MOUNDEX_LANE_SIGNS
    if constexpr (IsFourLaneMask<M>) return SignsOf(mask) != 0;
#endif
    std::int64_t any = 0;
    for (int l = 0; l < static_cast<int>(sizeof mask / sizeof mask[0]); ++l) any |= mask[l];
    return any != 0;
  }
}

template <class M>
MOUNDEX_LANE_INLINE bool All(Both<M> mask) {
  return All(mask.a) && All(mask.b);
}
template <class M>
MOUNDEX_LANE_INLINE bool Any(Both<M> mask) {
  return Any(mask.a) || Any(mask.b);
}

}  // namespace moundex::lanes
