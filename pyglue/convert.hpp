// Conversions between Python objects and C++ values, and the containers the
// add-in builds (lists, dicts, tuples). Every function throws python_error
// when Python reports an error.
#pragma once

#include "error.hpp"
#include "numbers.hpp"
#include "object.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyglue {

double to_double(handle h);                 // float(h) semantics, ints included
py_number to_number(handle h);              // an int keeps its kind; anything else as float(h)
long long to_long(handle h);                // an int (or __index__)
std::string to_string(handle h);            // UTF-8 of a str object
std::string str_of(handle h);               // UTF-8 of str(h)

object number(double value);
object integer(long long value);
object boolean(bool value);
object string(std::string_view utf8);

// One conversion set used wherever C++ values become call arguments.
inline object to_object(handle h) { return borrow(h); }
inline object to_object(const object& o) { return borrow(o); }
inline object to_object(double value) { return number(value); }
inline object to_object(int value) { return integer(value); }
inline object to_object(long value) { return integer(value); }
inline object to_object(long long value) { return integer(value); }
inline object to_object(bool value) { return boolean(value); }
inline object to_object(std::string_view utf8) { return string(utf8); }
inline object to_object(const char* utf8) { return string(utf8); }
inline object to_object(const std::string& utf8) { return string(utf8); }

object new_list();
object list_of(const std::vector<object>& items);
object list_of(const std::vector<double>& values);  // a list of floats
void append(handle list, handle item);
object new_dict();
void set_item(handle mapping, handle key, handle value);
void set_item(handle mapping, name key, handle value);
// mapping[key] through the mapping protocol (KeyError propagates).
object get_item(handle mapping, handle key);
object get_item(handle mapping, name key);
object get_index(handle sequence, Py_ssize_t index);
Py_ssize_t length(handle sized);
bool contains(handle container, handle item);
bool equal(handle a, handle b);
bool less_or_equal(handle a, handle b);     // a <= b, Python's comparison (TypeError across kinds)
bool is_instance(handle obj, handle cls);
bool is_str(handle obj);                    // a str (or subclass), as isinstance(obj, str)
bool is_tuple(handle obj);                  // a tuple (or subclass), as isinstance(obj, tuple)
bool is_real(handle obj);                   // an int or a float, not a bool
bool is_bool(handle obj);                   // True or False
object list_from(handle iterable);          // list(iterable)

template <class... Args>
object tuple_of(Args&&... args) {
    object tuple = checked(PyTuple_New(sizeof...(Args)));
    Py_ssize_t index = 0;
    // PyTuple_SetItem steals each element's reference.
    ((PyTuple_SetItem(tuple.ptr(), index++, to_object(std::forward<Args>(args)).release())), ...);
    return tuple;
}

}  // namespace pyglue
