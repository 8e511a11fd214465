// Attributes, calls, imports and module globals.
#pragma once

#include "convert.hpp"
#include "object.hpp"

namespace pyglue {

object import(const char* module_name);

// Imports a module that may be missing: an empty object when the import
// raises ImportError (a subclass included); any other error propagates.
object import_if_present(const char* module_name);

template <class... Args>
object handle::operator()(Args&&... args) const {
    return call(tuple_of(std::forward<Args>(args)...));
}

template <class... Args>
object handle::call_method(const char* name, Args&&... args) const {
    return attr(name)(std::forward<Args>(args)...);
}

// A module's global, read at each use so a rebinding elsewhere is seen.
inline object global(handle module, const char* name) { return module.attr(name); }
inline void set_global(handle module, const char* name, handle value) {
    module.set_attr(name, value);
}

}  // namespace pyglue
