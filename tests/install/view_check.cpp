// What formats::View promises its callers, checked at compile time against the installed
// header in C++17 and in C++20: made implicitly from a vector, an array, a C array, a
// pointer and a count (and a std::span in C++20), never from elements of another type; in
// C++20 a contiguous, borrowed range that turns into a std::span.
#include <formats/view.h>

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#if __cplusplus >= 202002L
#include <ranges>
#include <span>
#endif

namespace {

using formats::Bytes;
using formats::View;

static_assert(std::is_convertible_v<const std::vector<std::uint8_t> &, Bytes>);
static_assert(std::is_convertible_v<std::vector<std::uint8_t> &&, Bytes>);
static_assert(std::is_convertible_v<const std::array<std::uint8_t, 4> &, Bytes>);
static_assert(std::is_convertible_v<const std::uint8_t (&)[4], Bytes>);
static_assert(std::is_constructible_v<Bytes, const std::uint8_t *, std::size_t>);
static_assert(!std::is_convertible_v<const std::vector<char> &, Bytes>);
static_assert(!std::is_convertible_v<const std::vector<std::uint16_t> &, Bytes>);
static_assert(!std::is_convertible_v<const std::uint8_t *, Bytes>);
static_assert(std::is_trivially_copyable_v<View<int>>);
static_assert(std::is_same_v<Bytes::iterator, const std::uint8_t *>);

constexpr std::array<std::uint8_t, 5> kFive{1, 2, 3, 4, 5};
constexpr Bytes kView = kFive;
static_assert(kView.size() == 5 && !kView.empty() && kView[2] == 3 && kView.size_bytes() == 5);
static_assert(kView.front() == 1 && kView.back() == 5 && *kView.begin() == 1);
static_assert(kView.end() - kView.begin() == 5);
static_assert(kView.subspan(1).size() == 4 && kView.subspan(1, 2)[1] == 3);
static_assert(kView.first(2).back() == 2 && kView.last(2).front() == 4);
static_assert(Bytes{}.empty() && Bytes{}.data() == nullptr);

#if __cplusplus >= 202002L
static_assert(std::is_convertible_v<std::span<const std::uint8_t>, Bytes>);
static_assert(std::is_convertible_v<std::span<std::uint8_t, 4>, Bytes>);
static_assert(std::is_convertible_v<Bytes, std::span<const std::uint8_t>>);
static_assert(std::ranges::contiguous_range<Bytes> && std::ranges::sized_range<Bytes>);
static_assert(std::ranges::borrowed_range<Bytes>);
static_assert(std::is_same_v<decltype(std::span(kView)), std::span<const std::uint8_t>>);
#endif

} // namespace
