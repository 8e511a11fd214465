// References to Python objects: `handle` borrows, `object` owns.
//
// Ownership is stated where a reference is made: `borrow(p)` takes a new
// reference to an object someone else owns, `steal(p)` adopts a reference the
// caller already owns, `checked(p)` adopts the result of a C-API call that
// returns a new reference or null with an error set. Nothing else in the
// project touches reference counts.
#pragma once

#include <Python.h>

#include <string>
#include <string_view>
#include <utility>

namespace pyglue {

class object;
class handle;

// An attribute, method, global or key name written in the source. The first
// use makes it an interned Python string, which every later use reuses: no
// access builds and hashes the text again, and the interpreter's lookups
// compare it by identity. Only text fixed at compile time converts
// (consteval), so the cache, keyed by the text's address, never meets two
// texts at one address; a name made at run time is a Python string passed
// as a handle.
class name {
public:
    consteval name(const char* text) noexcept : text_(text) {}

    constexpr const char* text() const noexcept { return text_; }
    // The interned string, owned by the cache for the process's life.
    handle get() const;

private:
    const char* text_;
};

class handle {
protected:
    PyObject* ptr_ = nullptr;

public:
    handle() noexcept {}
    explicit handle(PyObject* p) noexcept : ptr_(p) {}

    PyObject* ptr() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    bool is(handle other) const noexcept { return ptr_ == other.ptr_; }
    bool is_none() const noexcept { return ptr_ == Py_None; }

    // Python's truth value of the object (may call __bool__ / __len__).
    bool truthy() const;

    object attr(name attribute) const;
    object attr(handle attribute) const;  // a name made at run time, as a str
    void set_attr(name attribute, handle value) const;
    void set_attr(handle attribute, handle value) const;

    template <class... Args>
    object operator()(Args&&... args) const;
    object call(handle args_tuple, handle kwargs = handle()) const;
    template <class... Args>
    object call_method(name method, Args&&... args) const;
};

class object : public handle {
public:
    object() noexcept {}
    object(const object& other) noexcept : handle(other.ptr_) { Py_XINCREF(ptr_); }
    object(object&& other) noexcept : handle(std::exchange(other.ptr_, nullptr)) {}
    ~object() { Py_XDECREF(ptr_); }

    object& operator=(const object& other) noexcept {
        object copy(other);
        swap(copy);
        return *this;
    }
    object& operator=(object&& other) noexcept {
        object moved(std::move(other));
        swap(moved);
        return *this;
    }

    // Hands the reference to the caller (a C-API function that steals).
    PyObject* release() noexcept { return std::exchange(ptr_, nullptr); }

    friend object borrow(handle h) noexcept;
    friend object steal(PyObject* p) noexcept;

private:
    struct adopt_tag {};
    object(PyObject* p, adopt_tag) noexcept : handle(p) {}
    void swap(object& other) noexcept { std::swap(ptr_, other.ptr_); }
};

inline object borrow(handle h) noexcept {
    Py_XINCREF(h.ptr());
    return object(h.ptr(), object::adopt_tag{});
}

inline object steal(PyObject* p) noexcept { return object(p, object::adopt_tag{}); }

// Adopts a new reference returned by the C API; null means an error is set.
object checked(PyObject* new_ref);

inline handle none() noexcept { return handle(Py_None); }

}  // namespace pyglue
