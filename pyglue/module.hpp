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

// Binds positional and keyword arguments as Python would, raising Python's
// TypeError texts on a mismatch. The handles borrow from `args`/`kwargs`.
void bind_arguments(const char* function, const char* const* params, size_t count, size_t required,
                    PyObject* args, PyObject* kwargs, handle* out);

template <size_t N>
arguments<N> bind(const signature<N>& sig, PyObject* args, PyObject* kwargs) {
    arguments<N> bound{};
    bind_arguments(sig.name, sig.params.data(), N, sig.required, args, kwargs, bound.data());
    return bound;
}

template <auto& Sig, auto Body>
PyObject* trampoline(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    return boundary([&] { return Body(handle(self), bind(Sig, args, kwargs)); });
}

// The method table entry of `Body`, called as Sig.name(...). `self` is the
// module for a module function and the instance for a class method.
template <auto& Sig, auto Body>
PyMethodDef method() {
    return {Sig.name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&trampoline<Sig, Body>)),
            METH_VARARGS | METH_KEYWORDS, nullptr};
}

inline constexpr PyMethodDef end_of_methods{nullptr, nullptr, 0, nullptr};

// class <name>(base): with the C++ methods of `methods` (null-name ended,
// static storage), created by base's metaclass so the host sees a subclass.
object define_class(handle base, const char* name, handle module_name, PyMethodDef* methods);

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

}  // namespace pyglue
