// The three event-handler classes' methods (their notify bodies live in one
// file per handler).
#pragma once

#include "pyglue/pyglue.hpp"

namespace command_ui {

extern pyglue::method_def input_changed_methods[];
extern pyglue::method_def command_created_methods[];
extern pyglue::method_def execute_methods[];

}  // namespace command_ui
