/*
 * Captures the interpreter's pending exception into a C++ python_error, puts it back into the
 * interpreter, and formats it as text. Any C++ exception caught in a handler is turned into one as
 * well, so errors cross between C++ and Python with their traceback kept.
 */
#include "error.hpp"

#include "call.hpp"
#include "convert.hpp"

#include <new>

namespace pyglue {

python_error::python_error() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    // With no pending error the object would hold a null type, so a SystemError is set and fetched
    // instead.
    if (type == nullptr) {
        PyErr_SetString(PyExc_SystemError, "python_error made without a Python error");
        PyErr_Fetch(&type, &value, &trace);
    }
    // Normalizing makes the value a real exception instance. Attaching the traceback keeps it for
    // traceback_text and for a later re-raise.
    PyErr_NormalizeException(&type, &value, &trace);
    if (trace != nullptr && value != nullptr) PyException_SetTraceback(value, trace);
    type_ = steal(type);
    value_ = steal(value);
    trace_ = steal(trace);
}

void python_error::restore() && {
    // Rvalue-qualified: the references go to the interpreter, leaving this object empty.
    PyErr_Restore(type_.release(), value_.release(), trace_.release());
}

bool python_error::matches(PyObject* exception_class) const noexcept {
    return PyErr_GivenExceptionMatches(type_.ptr(), exception_class) != 0;
}

std::string python_error::traceback_text() const {
    const object lines = import("traceback").attr("format_exception")(
        type_, value_ ? handle(value_) : none(), trace_ ? handle(trace_) : none());
    // format_exception gives lines that already end in newlines, so joining them with an empty
    // string yields the whole text.
    return to_string(string("").call_method("join", lines));
}

std::string python_error::message() const { return str_of(value_ ? handle(value_) : none()); }

void raise(PyObject* exception_class, const std::string& message) {
    PyErr_SetString(exception_class, message.c_str());
    throw python_error();
}

python_error current_as_python_error() {
    try {
        // Must be called inside a catch handler. It rethrows the active exception to sort it by
        // kind, and each branch that is not a python_error sets a Python error for the final
        // python_error() to capture.
        throw;
    } catch (const python_error& error) {
        return error;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
    return python_error();
}

}  // namespace pyglue
