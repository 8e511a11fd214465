// The three event-handler classes' methods. Their notify bodies live in one
// file per handler.
#pragma once

#include "shared.hpp"

namespace command_ui {

extern PyMethodDef input_changed_methods[];
extern PyMethodDef command_created_methods[];
extern PyMethodDef execute_methods[];

object command_created(handle self, const arguments<1>& args);
object input_changed(handle self, const arguments<1>& args);
object execute(handle self, const arguments<1>& args);

}  // namespace command_ui
