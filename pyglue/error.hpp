// One C++ exception type that carries a Python exception across C++ frames,
// and the guards that turn whatever a body throws back into Python terms.
#pragma once

#include "object.hpp"

#include <exception>
#include <string>

namespace pyglue {

class python_error : public std::exception {
public:
    // Takes the interpreter's current exception (there must be one).
    python_error();

    const char* what() const noexcept override { return "Python exception"; }

    // Gives the exception back to the interpreter, to be raised on return.
    void restore() &&;

    bool matches(PyObject* exception_class) const noexcept;
    // True for Exception and its subclasses; false for exit requests and
    // keyboard interrupts, which ordinary guards must let through.
    bool is_ordinary() const noexcept { return matches(PyExc_Exception); }

    // The text traceback.format_exception gives for this exception.
    std::string traceback_text() const;
    // str() of the exception value.
    std::string message() const;

private:
    object type_;
    object value_;
    object trace_;
};

// Raises a new Python exception of the given class from C++.
[[noreturn]] void raise(PyObject* exception_class, const std::string& message);

// Converts the exception being handled (inside a catch block) to a
// python_error, so C++ failures look like Python ones to every guard.
python_error current_as_python_error();

enum class catches { everything, ordinary_errors };

// Runs `body`; on an error that `which` covers, calls `on_error` with it.
// An error outside `which` propagates as python_error.
template <class Body, class OnError>
void guard(catches which, Body&& body, OnError&& on_error) {
    try {
        body();
    } catch (...) {
        const python_error error = current_as_python_error();
        if (which == catches::ordinary_errors && !error.is_ordinary()) throw error;
        on_error(error);
    }
}

// The boundary of every function CPython calls: no C++ exception escapes;
// a failure comes back as the Python exception with null.
template <class Body>
PyObject* boundary(Body&& body) noexcept {
    try {
        return body().release();
    } catch (...) {
        try {
            current_as_python_error().restore();
        } catch (...) {
            PyErr_SetString(PyExc_SystemError, "error while reporting an error");
        }
        return nullptr;
    }
}

}  // namespace pyglue
