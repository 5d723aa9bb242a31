// The counting operator new and malloc of allocations.h, on glibc's own allocator. The aligned
// forms of operator new, calloc and realloc are not counted: the routines measured have no use
// for them.
#include "allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own entry points, under the replacements below.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void __libc_free(void *p);

namespace {
std::atomic<long> counted{0};
}

long benchsupport::allocations() {
    return counted.load();
}

// The array and nothrow forms of operator new end in this one.
void *operator new(std::size_t size) {
    ++counted;
    if (void *p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    __libc_free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    __libc_free(p);
}

extern "C" void *malloc(std::size_t size) {
    ++counted;
    return __libc_malloc(size);
}
