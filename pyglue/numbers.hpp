// Numbers as Python writes and rounds them. Parameter expressions sent to
// the host carry numbers in exactly the text Python's str() gives, so these
// are pure functions on doubles that reproduce the interpreter bit for bit.
#pragma once

#include <optional>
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
// expression while 2000.0 reads "2000.0". A whole number is exact while it
// fits a long long (as Python's int always is); past that the double holds
// it, and its text is that double's digits, never a wrapped integer.
struct py_number {
    double value = 0;
    bool integral = false;
    std::optional<long long> whole;  // the exact int, while it fits

    static py_number of_int(long long v) { return {static_cast<double>(v), true, v}; }
    static py_number of_float(double v) { return {v, false, std::nullopt}; }
};

py_number operator*(py_number a, py_number b);       // int * int stays int
py_number true_divide(py_number a, py_number b);     // always a float
bool operator<(py_number a, py_number b);            // exact between an int and a float, as Python's
// min(a, b) as Python's: a unless b is smaller.
inline py_number smaller_of(py_number a, py_number b) { return b < a ? b : a; }
std::string text(py_number n);

}  // namespace pyglue
