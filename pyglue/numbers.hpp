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

// A Python int or float as arithmetic and str() treat it: values read from
// settings and presets keep their kind, so 2000 stays "2000" in an
// expression while 2000.0 reads "2000.0".
struct py_number {
    double value = 0;
    bool integral = false;

    static py_number of_int(long long v) { return {static_cast<double>(v), true}; }
    static py_number of_float(double v) { return {v, false}; }
};

py_number operator*(py_number a, py_number b);       // int * int stays int
py_number true_divide(py_number a, py_number b);     // always a float
inline bool operator<(py_number a, py_number b) { return a.value < b.value; }
// min(a, b) as Python's: a unless b is smaller.
inline py_number smaller_of(py_number a, py_number b) { return b < a ? b : a; }
std::string text(py_number n);

}  // namespace pyglue
