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

// A host collection walked by index: its `count` read once, then `item(i)`
// for each position. The host's own iterator asks for `count` again at every
// step, one host call per item; walking by index gives the same items when
// nothing changes the collection during the walk.
class indexed {
public:
    explicit indexed(object collection)
        : collection_(std::move(collection)), count_(to_long(collection_.attr("count"))) {}

    long long size() const noexcept { return count_; }
    object item(long long index) const { return collection_.call_method("item", index); }

    class iterator {
    public:
        iterator(const indexed* owner, long long index) : owner_(owner), index_(index) {}
        object operator*() const { return owner_->item(index_); }
        iterator& operator++() noexcept {
            ++index_;
            return *this;
        }
        bool operator==(const iterator& other) const noexcept { return index_ == other.index_; }

    private:
        const indexed* owner_;
        long long index_;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, count_); }

private:
    object collection_;
    long long count_;
};

// `a, b, ... = h` with Python's messages when the count is wrong.
template <size_t N>
std::array<object, N> unpack(handle iterable_object) {
    std::array<object, N> values;
    // A tuple (the host's result pairs, a dict's items) is read in place.
    if (PyTuple_Check(iterable_object.ptr()) && PyTuple_Size(iterable_object.ptr()) == static_cast<Py_ssize_t>(N)) {
        for (size_t i = 0; i < N; ++i)
            values[i] = borrow(handle(PyTuple_GetItem(iterable_object.ptr(), static_cast<Py_ssize_t>(i))));
        return values;
    }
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

// `for key, value in mapping.items()`, stopping where `visit(key, value)`
// gives true; tells whether it did. A plain dict is walked in place: the
// same pairs in the same order, without building a pair per item. Anything
// else goes through its own items().
template <class Visit>
bool any_item(handle mapping, Visit&& visit) {
    if (PyDict_CheckExact(mapping.ptr())) {
        Py_ssize_t position = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        while (PyDict_Next(mapping.ptr(), &position, &key, &value)) {
            // Held while `visit` runs, whatever it does to the mapping.
            const object held_key = borrow(handle(key));
            const object held_value = borrow(handle(value));
            if (visit(held_key, held_value)) return true;
        }
        return false;
    }
    for (const object& entry : iterate(mapping.call_method("items"))) {
        const auto [key, value] = unpack<2>(entry);
        if (visit(key, value)) return true;
    }
    return false;
}

}  // namespace pyglue
