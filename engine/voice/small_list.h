// A list of trivially copyable items that keeps its first N items inside the owning object and
// goes to the heap only beyond that: the voice and note records hold their lists of voices and
// modulators without allocating at a note's start.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace tv::engine {

template <class T, size_t N> class SmallList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SmallList() = default;
    SmallList(const SmallList& other) { assign(other.begin(), other.end()); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    ~SmallList() {
        if (data_ != inline_) delete[] data_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& at(size_t i) {
        if (i >= size_) throw std::out_of_range("SmallList::at");
        return data_[i];
    }
    const T& at(size_t i) const { return const_cast<SmallList*>(this)->at(i); }

    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        T* bigger = new T[n];
        std::memcpy(bigger, data_, size_ * sizeof(T));
        if (data_ != inline_) delete[] data_;
        data_ = bigger;
        capacity_ = n;
    }
    void push_back(const T& x) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        data_[size_++] = x;
    }
    template <class It> void assign(It first, It last) {
        clear();
        insert(end(), first, last);
    }
    // Inserts [first, last) before pos.
    template <class It> void insert(T* pos, It first, It last) {
        const size_t at = size_t(pos - data_);
        const size_t n = size_t(std::distance(first, last));
        reserve(std::max(size_ + n, capacity_));
        std::memmove(data_ + at + n, data_ + at, (size_ - at) * sizeof(T));
        std::copy(first, last, data_ + at);
        size_ += n;
    }
    // Removes every item equal to x / for which pred holds, keeping the order of the others.
    void erase_value(const T& x) {
        erase_if([&x](const T& y) { return y == x; });
    }
    template <class Pred> void erase_if(Pred pred) {
        size_ = size_t(std::remove_if(begin(), end(), pred) - begin());
    }

private:
    T inline_[N];
    T* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = N;
};

} // namespace tv::engine
