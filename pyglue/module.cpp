#include "module.hpp"

#include "convert.hpp"

#include <deque>
#include <string>
#include <vector>

namespace pyglue {
namespace {

// How Python names the function in its messages, and how many positional
// arguments it counts: a method's qualified name and its instance included.
struct as_python_sees_it {
    std::string name;
    size_t offset;  // 1 when the instance counts as a positional argument
};

as_python_sees_it seen_as(const call_shape& shape, handle self) {
    if (shape.kind == bound_to::module) return {shape.name, 0};
    const object type = checked(PyObject_Type(self.ptr()));
    return {to_string(type.attr("__qualname__")) + "." + shape.name, 1};
}

[[noreturn]] void type_error(const call_shape& shape, handle self, const std::string& text) {
    raise(PyExc_TypeError, seen_as(shape, self).name + "() " + text);
}

size_t index_of(const std::string& name, const call_shape& shape) {
    for (size_t i = 0; i < shape.count; ++i)
        if (name == shape.params[i]) return i;
    return shape.count;
}

std::string plural(size_t n, const char* word) { return word + std::string(n == 1 ? "" : "s"); }

// "f() takes 2 positional arguments but 3 were given", counted as Python
// counts them (a method's instance included).
[[noreturn]] void too_many_positional(const call_shape& shape, handle self, size_t given) {
    const size_t offset = seen_as(shape, self).offset;
    const size_t count = shape.count + offset;
    const size_t required = shape.required + offset;
    const std::string range = required == count ? std::to_string(count)
                                                : "from " + std::to_string(required) + " to " + std::to_string(count);
    // With defaults Python always says "arguments", even "from 0 to 1".
    const std::string noun = required == count ? plural(count, "positional argument") : "positional arguments";
    type_error(shape, self, "takes " + range + " " + noun + " but " + std::to_string(given + offset) +
                                (given + offset == 1 ? " was" : " were") + " given");
}

// "f() missing 2 required positional arguments: 'a' and 'b'"; three or
// more read "'a', 'b', and 'c'".
[[noreturn]] void missing_positional(const call_shape& shape, handle self, const std::vector<std::string>& names) {
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) listed += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
        listed += "'" + names[i] + "'";
    }
    type_error(shape, self, "missing " + std::to_string(names.size()) + " required " +
                                plural(names.size(), "positional argument") + ": " + listed);
}

std::string parameter_text(const call_shape& shape, size_t i) {
    return std::string(shape.params[i]) + (i < shape.required ? "" : "=None");
}

}  // namespace

// In the order CPython checks a call to a `def`: keywords first (unknown,
// then duplicated), then too many positional arguments, then missing ones.
void bind_arguments(const call_shape& shape, handle self, PyObject* args, PyObject* kwargs, handle* out) {
    const size_t given = static_cast<size_t>(length(handle(args)));
    const size_t placed = given < shape.count ? given : shape.count;
    for (size_t i = 0; i < placed; ++i) out[i] = handle(PyTuple_GetItem(args, static_cast<Py_ssize_t>(i)));

    if (kwargs != nullptr) {
        Py_ssize_t position = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        while (PyDict_Next(kwargs, &position, &key, &value)) {
            if (!is_str(handle(key))) raise(PyExc_TypeError, "keywords must be strings");
            const std::string name = to_string(handle(key));
            const size_t i = index_of(name, shape);
            if (i == shape.count) type_error(shape, self, "got an unexpected keyword argument '" + name + "'");
            if (out[i]) type_error(shape, self, "got multiple values for argument '" + name + "'");
            out[i] = handle(value);
        }
    }
    if (given > shape.count) too_many_positional(shape, self, given);

    std::vector<std::string> missing;
    for (size_t i = 0; i < shape.required; ++i)
        if (!out[i]) missing.emplace_back(shape.params[i]);
    if (!missing.empty()) missing_positional(shape, self, missing);
    for (size_t i = shape.required; i < shape.count; ++i)
        if (!out[i]) out[i] = none();
}

const char* documented(const char* name, const char* const* params, size_t count, size_t required, bound_to kind,
                       const char* doc) {
    // Method tables are static and live as long as the module, so are these.
    static std::deque<std::string> texts;
    const call_shape shape{name, params, count, required, kind};
    std::string text = std::string(name) + (kind == bound_to::module ? "($module" : "($self");
    for (size_t i = 0; i < count; ++i) text += ", " + parameter_text(shape, i);
    text += ")\n--\n\n";
    text += doc;
    return texts.emplace_back(std::move(text)).c_str();
}

object define_class(handle base, const char* name, handle module_name, method_def* methods) {
    object namespace_ = new_dict();
    set_item(namespace_, "__module__", module_name);
    const object metaclass = checked(PyObject_Type(base.ptr()));
    object cls = metaclass(name, tuple_of(base), namespace_);
    for (method_def* def = methods; def->ml_name != nullptr; ++def)
        cls.set_attr(string(def->ml_name), checked(PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(cls.ptr()), def)));
    return cls;
}

}  // namespace pyglue
