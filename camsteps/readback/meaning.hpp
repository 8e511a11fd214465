// What a parameter expression the host gives back means, held against what
// was written. The host's reference does not promise that an expression
// reads back as it was typed: "0.14111111111111111 cm" may come back as
// "1.41111 mm", "true" as "True", "'deep-drilling'" without its quotes. A
// write is taken when what comes back means the same. No host and no
// interpreter here.
#pragma once

#include <string_view>

namespace camsteps {

// Numbers compare after their units are converted (lengths mm, cm, m, in,
// ft; angles deg, rad; times ms, s, min; feeds a length per min; rpm; bare
// numbers only with bare numbers), equal within `same_number_tolerance` of
// the larger; booleans in any case; a quoted word with or without its
// quotes; anything else exactly.
bool means_the_same(std::string_view written, std::string_view read_back);

// Relative: "1.41111 mm" is "0.14111111111111111 cm".
inline constexpr double same_number_tolerance = 1e-5;

}  // namespace camsteps
