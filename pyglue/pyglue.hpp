// The project's one contact with the Python C API.
#pragma once

#include "call.hpp"
#include "convert.hpp"
#include "error.hpp"
#include "iterate.hpp"
#include "module.hpp"
#include "numbers.hpp"
#include "object.hpp"
