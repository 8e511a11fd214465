// Numbers as Python writes and rounds them. Parameter expressions sent to
// the host carry numbers in exactly the text Python's str() gives, so these
// are pure functions on doubles that reproduce the interpreter bit for bit.
#pragma once

#include <string>

namespace pyglue {

// str(x) for a float: shortest round-trip digits, "50.0", "1e-05", "inf".
std::string float_text(double x);

// round(x, ndigits) for a float and ndigits >= 0: the decimal nearest to the exact binary
// value, ties to even, read back as a double.
double python_round(double x, int ndigits);

// format(x, ".Nf").
std::string fixed_text(double x, int decimals);

}  // namespace pyglue
