#include "call.hpp"
#include "convert.hpp"
#include "error.hpp"
#include "object.hpp"

namespace pyglue {

object checked(PyObject* new_ref) {
    if (new_ref == nullptr) throw python_error();
    return steal(new_ref);
}

bool handle::truthy() const {
    const int result = PyObject_IsTrue(ptr_);
    if (result < 0) throw python_error();
    return result != 0;
}

object handle::attr(const char* name) const { return checked(PyObject_GetAttrString(ptr_, name)); }

void handle::set_attr(const char* name, handle value) const {
    if (PyObject_SetAttrString(ptr_, name, value.ptr()) < 0) throw python_error();
}

object handle::call(handle args_tuple, handle kwargs) const {
    return checked(PyObject_Call(ptr_, args_tuple.ptr(), kwargs.ptr()));
}

object import(const char* module_name) { return checked(PyImport_ImportModule(module_name)); }

object import_if_present(const char* module_name) {
    PyObject* module = PyImport_ImportModule(module_name);
    if (module != nullptr) return steal(module);
    if (!PyErr_ExceptionMatches(PyExc_ImportError)) throw python_error();
    PyErr_Clear();
    return object();
}

}  // namespace pyglue
