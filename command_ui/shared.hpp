// What the three handlers share: the module whose globals they read at each
// use, the host's application, message boxes and handler objects.
#pragma once

#include "pyglue/pyglue.hpp"

#include <string_view>

namespace command_ui {

using pyglue::arguments;
using pyglue::handle;
using pyglue::object;

// The command_ui module a handler's class belongs to. Its globals (the
// optional modules, addin_main, adsk) are read through it at each use, so
// a rebinding is seen.
object module_of(handle handler);

inline object addin_main_of(handle module) { return pyglue::global(module, "addin_main"); }
// An optional module's binding: None when its import failed.
inline object optional_module(handle module, pyglue::name global_name) { return pyglue::global(module, global_name); }

// adsk.core.Application.get()
object running_application(handle module);

void show(handle ui, std::string_view text);
void show(handle ui, std::string_view text, const char* title);

// inputs.itemById(id): None when the dialog has no such input.
object item_by_id(handle inputs, const char* id);

// A new handler object of command_ui's class `class_name`, added to the
// command's `event` and kept alive in addin_main's `_handlers`.
void attach_new_handler(handle module, handle command, pyglue::name event, pyglue::name class_name);

}  // namespace command_ui
