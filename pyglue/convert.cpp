/*
 * Thin wrappers over the Python C API that turn Python objects into C++ values and build lists,
 * dicts and strings. Each wrapper checks the C API's failure signal: a null result, a negative
 * status, or -1 with an error set. That signal becomes a thrown python_error, so callers never
 * inspect the interpreter's error state themselves.
 */
#include "convert.hpp"

namespace pyglue {

double to_double(handle h) {
    const double value = PyFloat_AsDouble(h.ptr());
    // -1.0 is also an ordinary float, so only the pending error decides. For example, float(-1)
    // returns -1.0 with no error and is kept.
    if (value == -1.0 && PyErr_Occurred()) throw python_error();
    return value;
}

py_number to_number(handle h) {
    // bool is a subclass of int in Python, so without this test True would come back as integer 1;
    // it takes the float path and becomes 1.0.
    if (PyLong_Check(h.ptr()) && !PyBool_Check(h.ptr())) return py_number::of_int(to_long(h));
    return py_number::of_float(to_double(h));
}

long long to_long(handle h) {
    const long long value = PyLong_AsLongLong(h.ptr());
    // The same -1 ambiguity applies here. An int beyond the range of long long sets OverflowError
    // and throws.
    if (value == -1 && PyErr_Occurred()) throw python_error();
    return value;
}

std::string to_string(handle h) {
    Py_ssize_t size = 0;
    // The buffer belongs to the str object. Copying it with its size keeps any embedded NUL
    // characters.
    const char* utf8 = PyUnicode_AsUTF8AndSize(h.ptr(), &size);
    if (utf8 == nullptr) throw python_error();
    return std::string(utf8, static_cast<size_t>(size));
}

// The temporary str made by PyObject_Str lives until the full expression ends, after to_string has
// copied its bytes.
std::string str_of(handle h) { return to_string(checked(PyObject_Str(h.ptr()))); }

object number(double value) { return checked(PyFloat_FromDouble(value)); }
object integer(long long value) { return checked(PyLong_FromLongLong(value)); }
object boolean(bool value) { return checked(PyBool_FromLong(value ? 1 : 0)); }
object string(std::string_view utf8) {
    return checked(PyUnicode_FromStringAndSize(utf8.data(), static_cast<Py_ssize_t>(utf8.size())));
}

object new_list() { return checked(PyList_New(0)); }

object list_of(const std::vector<object>& items) {
    object list = new_list();
    for (const object& item : items) append(list, item);
    return list;
}

object list_of(const std::vector<double>& values) {
    object list = new_list();
    for (const double value : values) append(list, number(value));
    return list;
}

void append(handle list, handle item) {
    // PyList_Append takes its own reference, so the caller keeps ownership of item.
    if (PyList_Append(list.ptr(), item.ptr()) < 0) throw python_error();
}

object new_dict() { return checked(PyDict_New()); }

void set_item(handle mapping, handle key, handle value) {
    // Goes through the generic item protocol, so any object with __setitem__ works, not only a
    // dict.
    if (PyObject_SetItem(mapping.ptr(), key.ptr(), value.ptr()) < 0) throw python_error();
}

void set_item(handle mapping, name key, handle value) { set_item(mapping, key.get(), value); }

object get_item(handle mapping, handle key) { return checked(PyObject_GetItem(mapping.ptr(), key.ptr())); }

object get_item(handle mapping, name key) { return get_item(mapping, key.get()); }

object get_index(handle sequence, Py_ssize_t index) {
    // For a sequence with a length, a negative index counts from the end: -1 is the last item.
    return checked(PySequence_GetItem(sequence.ptr(), index));
}

Py_ssize_t length(handle sized) {
    const Py_ssize_t size = PyObject_Size(sized.ptr());
    if (size < 0) throw python_error();
    return size;
}

bool contains(handle container, handle item) {
    const int result = PySequence_Contains(container.ptr(), item.ptr());
    if (result < 0) throw python_error();
    return result != 0;
}

bool equal(handle a, handle b) {
    const int result = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (result < 0) throw python_error();
    return result != 0;
}

bool less_or_equal(handle a, handle b) {
    const int result = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_LE);
    if (result < 0) throw python_error();
    return result != 0;
}

bool is_instance(handle obj, handle cls) {
    const int result = PyObject_IsInstance(obj.ptr(), cls.ptr());
    if (result < 0) throw python_error();
    return result != 0;
}

bool is_str(handle obj) { return PyUnicode_Check(obj.ptr()) != 0; }

bool is_tuple(handle obj) { return PyTuple_Check(obj.ptr()) != 0; }
bool is_real(handle obj) {
    // bool is excluded here for the same reason as in to_number.
    return (PyLong_Check(obj.ptr()) || PyFloat_Check(obj.ptr())) && !PyBool_Check(obj.ptr());
}

bool is_bool(handle obj) { return PyBool_Check(obj.ptr()) != 0; }

object list_from(handle iterable) { return checked(PySequence_List(iterable.ptr())); }

}  // namespace pyglue
