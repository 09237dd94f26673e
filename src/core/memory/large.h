#pragma once
// Large blocks of memory: a million-row grid's cells and texts, a big query's rows. Blocks of
// 2 MB and more come straight from the kernel, aligned to 2 MB and marked for transparent huge
// pages, so that filling them faults once per 2 MB instead of once per 4 KB (a third of the time
// of the largest reports went to those faults), and an array of them grows by moving its pages
// (mremap), copying nothing. Smaller blocks come from malloc as usual.

#include "core/platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace memory {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

inline bool isLarge(std::size_t bytes) {
    return bytes >= kHugePage;
}

inline std::size_t mappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Memory of at least `bytes`, zero-filled when large (fresh from the kernel), uninitialised
// when small. Throws std::bad_alloc.
inline void* allocate(std::size_t bytes) {
    if (!isLarge(bytes)) {
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void* p = core::platform::mapMemory(mappedSize(bytes), kHugePage);
    if (!p) throw std::bad_alloc();
    return p;
}

inline void release(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (isLarge(bytes))
        core::platform::unmapMemory(p, mappedSize(bytes));
    else
        std::free(p);
}

// Keeps freed memory in the process instead of handing it back at once: a walk over many files
// frees and allocates each file's page cache again, and memory handed back faults in anew.
// The heap's first 16 MB are made ready at once (in huge pages where the kernel has them, with
// one call): fault by fault, the pages a short report touches cost it a fifth of its time.
inline void keepFreedMemory() {
    core::platform::keepFreedMemory();
}

// For containers whose blocks may be large (std::vector<char, Allocator<char>>).
template <class T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(memory::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { memory::release(p, n * sizeof(T)); }
    template <class U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

// A growable array of plain values whose "empty" value is all zero bits. Growing a large array
// moves its pages instead of copying them, and new elements are zero without being written when
// the memory is fresh from the kernel.
template <class T> class Array {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    Array() = default;
    explicit Array(std::size_t n) { resize(n); }
    ~Array() { release(data_, bytes_); }
    Array(const Array& o) { *this = o; }
    Array& operator=(const Array& o) {
        if (this == &o) return *this;
        resize(0);
        reserve(o.size_);
        if (o.size_) std::memcpy(static_cast<void*>(data_), o.data_, o.size_ * sizeof(T));
        size_ = o.size_;
        clean_ = std::max(clean_, size_);
        return *this;
    }
    Array(Array&& o) noexcept { swap(o); }
    Array& operator=(Array&& o) noexcept {
        Array(std::move(o)).swap(*this);
        return *this;
    }
    void swap(Array& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(clean_, o.clean_);
        std::swap(bytes_, o.bytes_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(std::size_t n) {
        if (n > cap_) grow(n);
    }
    // New elements are all zero bits.
    void resize(std::size_t n) {
        if (n > cap_) grow(std::max(n, cap_ + cap_ / 2));
        if (n > size_ && size_ < clean_)
            std::memset(static_cast<void*>(data_ + size_), 0, (std::min(n, clean_) - size_) * sizeof(T));
        size_ = n;
        if (size_ > clean_) clean_ = size_;
    }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0, cap_ = 0;
    // Elements from here to the end of the capacity have never been written since they came
    // zeroed from the kernel; below it, elements past size_ may hold old values.
    std::size_t clean_ = 0;
    std::size_t bytes_ = 0; // as allocated

    void grow(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        T* next = nullptr;
        if (data_ && isLarge(bytes_) && isLarge(bytes)) {
            // Move the pages to a larger aligned range; the rest of it is fresh and zero.
            const std::size_t to = mappedSize(bytes);
            void* moved = core::platform::moveMemory(data_, mappedSize(bytes_), to, kHugePage);
            if (!moved) throw std::bad_alloc();
            next = static_cast<T*>(moved);
            bytes_ = to;
        } else {
            const std::size_t capBytes = isLarge(bytes) ? mappedSize(bytes) : bytes;
            next = static_cast<T*>(allocate(capBytes));
            if (size_) std::memcpy(static_cast<void*>(next), data_, size_ * sizeof(T));
            release(data_, bytes_);
            // Memory from the kernel is zero beyond what was copied; from malloc it is not.
            clean_ = isLarge(capBytes) ? size_ : capBytes / sizeof(T);
            bytes_ = capBytes;
        }
        data_ = next;
        cap_ = bytes_ / sizeof(T);
    }
};

} // namespace memory
