/*
 * Implements the out-of-line parts of handle and name, plus keyword calls and imports. Each C-API
 * call here either returns an owning object or throws python_error, which picks up the exception
 * the interpreter has just set. name::get turns compile-time text into an interned Python string.
 * It looks first in a fixed open-addressed table keyed by the text's address, then in an unordered
 * map, and the cache keeps every such string for the life of the process.
 */
#include "call.hpp"
#include "convert.hpp"
#include "error.hpp"
#include "object.hpp"

#include <cstdint>
#include <unordered_map>

namespace pyglue {

object checked(PyObject* new_ref) {
    if (new_ref == nullptr) throw python_error();
    return steal(new_ref);
}

bool handle::truthy() const {
    // PyObject_IsTrue gives -1 with an error set, which python_error then takes.
    const int result = PyObject_IsTrue(ptr_);
    if (result < 0) throw python_error();
    return result != 0;
}

namespace {

// Open addressing on the text's address, small enough to stay in the
// processor's nearest cache. A module's sources hold a few hundred names;
// past the table's room the rest go to a map. Every use runs
// under the interpreter lock, on Fusion's one thread.
constexpr size_t name_slots = 1024;
constexpr unsigned name_slot_bits = 10;
static_assert(size_t{1} << name_slot_bits == name_slots);

struct name_slot {
    const char* text;
    PyObject* interned;
};

PyObject* interned(const char* text) {
    PyObject* made = PyUnicode_InternFromString(text);
    if (made == nullptr) throw python_error();
    return made;
}

}  // namespace

handle name::get() const {
    static name_slot slots[name_slots];
    static std::unordered_map<const char*, PyObject*> overflow;
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text_));
    // Multiplying the address and keeping its top name_slot_bits bits gives an index below
    // name_slots.
    size_t at = static_cast<size_t>((address * 0x9E3779B97F4A7C15ULL) >> (64 - name_slot_bits));
    // At most name_slots / 4 = 256 slots are probed, wrapping past the end; after that a name goes
    // to the overflow map even if some other slot is still free.
    for (size_t probes = 0; probes < name_slots / 4; ++probes, at = (at + 1) % name_slots) {
        name_slot& slot = slots[at];
        if (slot.text == text_) return handle(slot.interned);
        if (slot.text == nullptr) {
            // The slot is interned before its text is set, so a throwing intern leaves the slot
            // empty.
            slot.interned = interned(text_);
            slot.text = text_;
            return handle(slot.interned);
        }
    }
    const auto found = overflow.find(text_);
    if (found != overflow.end()) return handle(found->second);
    return handle(overflow.emplace(text_, interned(text_)).first->second);
}

object handle::attr(name attribute) const { return checked(PyObject_GetAttr(ptr_, attribute.get().ptr())); }

object handle::attr(handle attribute) const { return checked(PyObject_GetAttr(ptr_, attribute.ptr())); }

void handle::set_attr(name attribute, handle value) const { set_attr(attribute.get(), value); }

void handle::set_attr(handle attribute, handle value) const {
    if (PyObject_SetAttr(ptr_, attribute.ptr(), value.ptr()) < 0) throw python_error();
}

object handle::call(handle args_tuple, handle kwargs) const {
    return checked(PyObject_Call(ptr_, args_tuple.ptr(), kwargs.ptr()));
}

object call_by_keyword(handle callable, const std::vector<keyword>& arguments) {
    const object keywords = new_dict();
    for (const keyword& argument : arguments) {
        // A null value is rejected before the callable runs.
        if (!argument.value) raise(PyExc_SystemError, "a call was given no object as an argument");
        if (contains(keywords, argument.key.get()))
            raise(PyExc_SystemError, std::string("a call was given two values for ") + argument.key.text());
        set_item(keywords, argument.key, argument.value);
    }
    // Passes an empty positional tuple, so every argument arrives by keyword.
    return callable.call(checked(PyTuple_New(0)), keywords);
}

object import(const char* module_name) { return checked(PyImport_ImportModule(module_name)); }

object import_if_present(const char* module_name) {
    PyObject* module = PyImport_ImportModule(module_name);
    if (module != nullptr) return steal(module);
    // Only ImportError and its subclasses count as absent; the empty object returned tests false.
    if (!PyErr_ExceptionMatches(PyExc_ImportError)) throw python_error();
    PyErr_Clear();
    return object();
}

}  // namespace pyglue
