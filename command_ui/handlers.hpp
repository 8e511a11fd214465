// The three event-handler classes' methods. Their notify bodies live in one
// file per handler.
#pragma once

#include "shared.hpp"

namespace command_ui {

extern pyglue::method_def input_changed_methods[];
extern pyglue::method_def command_created_methods[];
extern pyglue::method_def execute_methods[];

object command_created(handle self, const arguments<1>& args);
object input_changed(handle self, const arguments<1>& args);
object execute(handle self, const arguments<1>& args);

}  // namespace command_ui
