// Attributes, calls, imports and module globals.
#pragma once

#include "convert.hpp"
#include "object.hpp"

#include <array>
#include <tuple>
#include <vector>

namespace pyglue {

object import(const char* module_name);

// Imports a module that may be missing: an empty object when the import
// raises ImportError (a subclass included); any other error propagates.
object import_if_present(const char* module_name);

// The arguments of one call, converted and owned until it returns. The C
// API's argument lists end at the first null, so a null argument (an empty
// object) is refused rather than cutting the list short.
template <class... Args>
std::array<object, sizeof...(Args)> call_arguments(Args&&... args) {
    std::array<object, sizeof...(Args)> converted{to_object(std::forward<Args>(args))...};
    for (const object& argument : converted)
        if (!argument) raise(PyExc_SystemError, "a call was given no object as an argument");
    return converted;
}

// Positional calls go through the interpreter's argument-list entry points:
// no argument tuple is built, and a method is called without making a bound
// method object first.
template <class... Args>
object handle::operator()(Args&&... args) const {
    const auto converted = call_arguments(std::forward<Args>(args)...);
    return std::apply([&](const auto&... a) {
        return checked(PyObject_CallFunctionObjArgs(ptr_, a.ptr()..., static_cast<PyObject*>(nullptr)));
    }, converted);
}

template <class... Args>
object handle::call_method(name method, Args&&... args) const {
    const auto converted = call_arguments(std::forward<Args>(args)...);
    return std::apply([&](const auto&... a) {
        return checked(
            PyObject_CallMethodObjArgs(ptr_, method.get().ptr(), a.ptr()..., static_cast<PyObject*>(nullptr)));
    }, converted);
}

// An argument given by its parameter's name. A call made of these binds by
// name, so a callee whose parameters were reordered still gets each value
// where it belongs, and one that lacks a name fails the call.
struct keyword {
    name key;
    object value;

    template <class T>
    keyword(name parameter, T&& argument) : key(parameter), value(to_object(std::forward<T>(argument))) {}
};

// callable(key=value, ...) with every argument by name; a name given twice
// or no object as a value is refused before the call.
object call_by_keyword(handle callable, const std::vector<keyword>& arguments);

// A module's global, read at each use so a rebinding elsewhere is seen.
inline object global(handle module, name global_name) { return module.attr(global_name); }
inline void set_global(handle module, name global_name, handle value) { module.set_attr(global_name, value); }
// The same for a name made at run time, as a str.
inline void set_global(handle module, handle global_name, handle value) { module.set_attr(global_name, value); }

}  // namespace pyglue
