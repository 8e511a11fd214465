// The three event-handler classes' methods (their notify bodies live in one
// file per handler).
#pragma once

#include "pyglue/pyglue.hpp"

namespace command_ui {

extern PyMethodDef input_changed_methods[];
extern PyMethodDef command_created_methods[];
extern PyMethodDef execute_methods[];

}  // namespace command_ui
