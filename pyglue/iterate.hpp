// Range-for over any Python iterable: `for (const object& item : iterate(h))`.
#pragma once

#include "convert.hpp"
#include "error.hpp"

#include <array>
#include <string>
#include "object.hpp"

namespace pyglue {

class iterator {
public:
    iterator() = default;  // the end
    explicit iterator(object it) : it_(std::move(it)) { advance(); }

    const object& operator*() const noexcept { return current_; }
    iterator& operator++() {
        advance();
        return *this;
    }
    bool operator==(const iterator& other) const noexcept { return current_.is(other.current_); }

private:
    void advance() {
        current_ = steal(PyIter_Next(it_.ptr()));
        if (!current_ && PyErr_Occurred()) throw python_error();
    }
    object it_;
    object current_;
};

// Holds its own reference: `for (x : iterate(obj.attr("items")))` iterates
// a temporary that the range-for would otherwise outlive.
class iterable {
public:
    explicit iterable(handle h) : owned_(borrow(h)) {}
    iterator begin() const { return iterator(checked(PyObject_GetIter(owned_.ptr()))); }
    static iterator end() { return iterator(); }

private:
    object owned_;
};

inline iterable iterate(handle h) { return iterable(h); }

// `a, b, ... = h` with Python's messages when the count is wrong.
template <size_t N>
std::array<object, N> unpack(handle iterable_object) {
    std::array<object, N> values;
    size_t count = 0;
    for (const object& item : iterate(iterable_object)) {
        if (count == N) raise(PyExc_ValueError, "too many values to unpack (expected " + std::to_string(N) + ")");
        values[count++] = item;
    }
    if (count < N)
        raise(PyExc_ValueError, "not enough values to unpack (expected " + std::to_string(N) + ", got " +
                                    std::to_string(count) + ")");
    return values;
}

}  // namespace pyglue
