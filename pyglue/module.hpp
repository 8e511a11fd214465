// Module functions with named parameters, handler classes whose base is a
// Python class, and the multi-phase module definition.
#pragma once

#include "call.hpp"
#include "error.hpp"
#include "object.hpp"

#include <array>
#include <cstddef>

namespace pyglue {

// A function's Python signature: parameter names in order; those past
// `required` default to None (every default in this project is None).
template <size_t N>
struct signature {
    const char* name;
    std::array<const char*, N> params;
    size_t required;
};

template <size_t N>
using arguments = std::array<handle, N>;

// What a C++ function is bound to when Python calls it: a module function
// gets its module, a method of a class defined with define_class() the
// instance, which Python counts among the positional arguments.
enum class bound_to { module, instance };

// A function's shape as the argument binding needs it.
struct call_shape {
    const char* name;
    const char* const* params;
    size_t count;
    size_t required;
    bound_to kind;
};

// Binds positional and keyword arguments as Python binds them to a `def`
// of the same signature, raising Python's own TypeError texts on a
// mismatch. The handles borrow from `args`/`kwargs`.
void bind_arguments(const call_shape& shape, handle self, PyObject* args, PyObject* kwargs, handle* out);

template <size_t N>
arguments<N> bind(const signature<N>& sig, bound_to kind, handle self, PyObject* args, PyObject* kwargs) {
    arguments<N> bound{};
    bind_arguments({sig.name, sig.params.data(), N, sig.required, kind}, self, args, kwargs, bound.data());
    return bound;
}

// "name($module, a, b=None)\n--\n\n" + doc: the docstring whose first
// part CPython reads as the text signature, so inspect.signature works.
const char* documented(const char* name, const char* const* params, size_t count, size_t required, bound_to kind,
                       const char* doc);

template <auto& Sig, auto Body, bound_to Kind>
PyObject* trampoline(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    return boundary([&] { return Body(handle(self), bind(Sig, Kind, handle(self), args, kwargs)); });
}

// A method table's row.
using method_def = PyMethodDef;

// The method table entry of `Body`, called as Sig.name(...), with its text
// signature and the one-line `doc`. `self` is the module for a module
// function and the instance for a method (kind bound_to::instance).
template <auto& Sig, auto Body, bound_to Kind = bound_to::module>
method_def method(const char* doc) {
    return {Sig.name,
            reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&trampoline<Sig, Body, Kind>)),
            METH_VARARGS | METH_KEYWORDS,
            documented(Sig.name, Sig.params.data(), Sig.params.size(), Sig.required, Kind, doc)};
}

inline constexpr method_def end_of_methods{nullptr, nullptr, 0, nullptr};

// class <name>(base): with the C++ methods of `methods` (null-name ended,
// static storage), created by base's metaclass so the host sees a subclass.
object define_class(handle base, const char* name, handle module_name, method_def* methods);

// Like boundary(), for C-API slots that report 0 or -1.
template <class Body>
int boundary_status(Body&& body) noexcept {
    object result = steal(boundary([&] {
        body();
        return borrow(none());
    }));
    return result ? 0 : -1;
}

// A module's Py_mod_exec slot running `Exec` behind the error boundary.
template <void (*Exec)(handle module)>
int exec_slot(PyObject* module) noexcept {
    return boundary_status([&] { Exec(handle(module)); });
}

// Defines the extension module NAME: its export PyInit_NAME, the functions
// of the method table METHODS (ended by end_of_methods) and EXEC, run with
// the new module when it loads (multi-phase initialisation). Use it at
// namespace scope outside any unnamed namespace, once per module.
#define PYGLUE_MODULE(NAME, METHODS, EXEC)                                                                  \
    PyMODINIT_FUNC PyInit_##NAME() {                                                                        \
        static PyModuleDef_Slot slots[] = {{Py_mod_exec, reinterpret_cast<void*>(&::pyglue::exec_slot<EXEC>)}, \
                                           {0, nullptr}};                                                   \
        static PyModuleDef definition = {PyModuleDef_HEAD_INIT, #NAME, nullptr, 0, METHODS, slots,          \
                                         nullptr, nullptr, nullptr};                                        \
        return PyModuleDef_Init(&definition);                                                               \
    }

}  // namespace pyglue
