// Numbers in Polish texts: the thousands apart and the noun's form after a
// number, for every text of the windows, the batch and the command line.
#pragma once

#include <cstdint>
#include <string>

namespace orvex::app {

// `number` with its thousands apart, by a space that never breaks a line
// (U+00A0), as Polish writes numbers: "20 000", "1 234", "999", "-1 000".
std::string PolishNumber(std::int64_t number);

// The Polish form of a noun after `number`: `one` after 1 ("plik"), `few`
// after a number ending in 2, 3 or 4 but not 12, 13 or 14 ("pliki", "22
// pliki"), `many` after every other ("plików", "12 plików", "0 plików").
// A negative number takes the form of its magnitude.
const char* PolishPlural(std::int64_t number, const char* one, const char* few, const char* many);

}  // namespace orvex::app
