#include "module.hpp"

#include "convert.hpp"

#include <cstring>
#include <string>

namespace pyglue {
namespace {

[[noreturn]] void type_error(const char* function, const std::string& text) {
    raise(PyExc_TypeError, std::string(function) + "() " + text);
}

size_t index_of(const char* name, const char* const* params, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(params[i], name) == 0) return i;
    return count;
}

}  // namespace

void bind_arguments(const char* function, const char* const* params, size_t count, size_t required,
                    PyObject* args, PyObject* kwargs, handle* out) {
    const size_t given = static_cast<size_t>(length(handle(args)));
    if (given > count) {
        const std::string range = required == count ? std::to_string(count)
                                                    : "from " + std::to_string(required) + " to " + std::to_string(count);
        type_error(function, "takes " + range + " positional argument" + (count == 1 ? "" : "s") + " but " +
                                 std::to_string(given) + (given == 1 ? " was" : " were") + " given");
    }
    for (size_t i = 0; i < given; ++i) out[i] = handle(PyTuple_GetItem(args, static_cast<Py_ssize_t>(i)));

    if (kwargs != nullptr) {
        Py_ssize_t position = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        while (PyDict_Next(kwargs, &position, &key, &value)) {
            const std::string name = to_string(handle(key));
            const size_t i = index_of(name.c_str(), params, count);
            if (i == count) type_error(function, "got an unexpected keyword argument '" + name + "'");
            if (out[i]) type_error(function, "got multiple values for argument '" + name + "'");
            out[i] = handle(value);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (out[i]) continue;
        if (i < required) type_error(function, std::string("missing 1 required positional argument: '") + params[i] + "'");
        out[i] = none();
    }
}

object define_class(handle base, const char* name, handle module_name, PyMethodDef* methods) {
    object namespace_ = new_dict();
    set_item(namespace_, "__module__", module_name);
    const object metaclass = checked(PyObject_Type(base.ptr()));
    object cls = metaclass(name, tuple_of(base), namespace_);
    for (PyMethodDef* def = methods; def->ml_name != nullptr; ++def)
        cls.set_attr(string(def->ml_name), checked(PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(cls.ptr()), def)));
    return cls;
}

}  // namespace pyglue
