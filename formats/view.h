// A read-only view of elements that lie one after the other in memory: what the readers and
// writers of our data files take and give instead of std::span, so that their headers compile
// as C++17 as well as C++20. One type in both: the libraries are built as C++20 and called
// from either, and a View is a pointer and a count in both. It is made implicitly from
// anything that holds its elements in one block (std::vector, std::array, a C array,
// std::span in C++20) or from a pointer and a count; in C++20 it is a contiguous, borrowed
// range, so it turns into a std::span<const T> where one is wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#if __cplusplus >= 202002L
#include <ranges>
#endif

namespace formats {

// A read-only view of `T`s that lie one after the other in memory, with std::span's names for
// what it does.
template <class T> class View {
    // True when a block of `Elements` may be viewed as one of T, as std::span has it: the
    // same type, but for const.
    template <class Elements>
    static constexpr bool viewable = std::is_convertible_v<Elements (*)[], const T (*)[]>;

  public:
    using element_type = const T;                        // what it shows: read-only
    using value_type = std::remove_cv_t<T>;              // an element's type without const
    using size_type = std::size_t;                       // counts of elements
    using difference_type = std::ptrdiff_t;              // distances between elements
    using pointer = const T *;                           // what data() returns
    using const_pointer = const T *;                     // the same: a view is read-only
    using reference = const T &;                         // what operator[] returns
    using const_reference = const T &;                   // the same: a view is read-only
    using iterator = const T *;                          // begin() and end()
    using const_iterator = const T *;                    // begin() and end()
    static constexpr std::size_t npos = ~std::size_t{0}; // subspan's "to the end"

    // An empty view: data() null, size() 0.
    constexpr View() noexcept = default;
    // The `size` elements from `data` on.
    constexpr View(const T *data, std::size_t size) noexcept : data_(data), size_(size) {}
    // The elements of a container that holds them in one block: std::vector, std::array,
    // std::span, a C array. The view does not keep the container alive.
    template <class C, class P = decltype(std::data(std::declval<const C &>())),
              class = decltype(std::size(std::declval<const C &>())),
              std::enable_if_t<!std::is_same_v<std::remove_cv_t<C>, View> && std::is_pointer_v<P> &&
                                   viewable<std::remove_pointer_t<P>>,
                               int> = 0>
    constexpr View(const C &c) noexcept : data_(std::data(c)), size_(std::size(c)) {}

    // The first element; null for a view of none made so.
    constexpr const T *data() const noexcept { return data_; }
    // The number of elements; size_bytes() gives their bytes.
    constexpr std::size_t size() const noexcept { return size_; }
    // How many bytes the elements take.
    constexpr std::size_t size_bytes() const noexcept { return size_ * sizeof(T); }
    // True when there are no elements.
    constexpr bool empty() const noexcept { return size_ == 0; }
    // Element `i`, which must be below size().
    constexpr const T &operator[](std::size_t i) const noexcept { return data_[i]; }
    // The first element; the view must not be empty.
    constexpr const T &front() const noexcept { return data_[0]; }
    // The last element; the view must not be empty.
    constexpr const T &back() const noexcept { return data_[size_ - 1]; }
    // The first element's address, the same as data(): a view is its own range.
    constexpr const T *begin() const noexcept { return data_; }
    // One past the last element: begin() + size().
    constexpr const T *end() const noexcept { return data_ + size_; }

    // The first `count` elements; `count` must not pass size().
    constexpr View first(std::size_t count) const noexcept { return {data_, count}; }
    // The last `count` elements; `count` must not pass size().
    constexpr View last(std::size_t count) const noexcept {
        return {data_ + (size_ - count), count};
    }
    // The `count` elements from `offset` on, or all from there when `count` is npos; they must
    // lie within the view.
    constexpr View subspan(std::size_t offset, std::size_t count = npos) const noexcept {
        return {data_ + offset, count == npos ? size_ - offset : count};
    }

  private:
    const T *data_ = nullptr;
    std::size_t size_ = 0;
};

// Bytes, as the readers take a file's and the writers the samples or the file they write.
using Bytes = View<std::uint8_t>;

// Passed as a pointer and a count, the same in C++17 and C++20.
static_assert(sizeof(Bytes) == sizeof(const void *) + sizeof(std::size_t) &&
              std::is_trivially_copyable_v<Bytes>);

} // namespace formats

#if __cplusplus >= 202002L
// A view does not own its elements: a std::span or a range algorithm's iterators may outlive it.
namespace std::ranges {
template <class T> inline constexpr bool enable_borrowed_range<formats::View<T>> = true;
} // namespace std::ranges
#endif
