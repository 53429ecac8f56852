// Takes whitespace-separated decimal integers from the start of a rule file's
// text, remembering the line each came from, so that a fault found later in a
// record can still be reported at its line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/RuleTables.h"

namespace morvane {

struct NumberAt {
    int value = 0;
    int line = 0;  // 1 for the first line
};

// Fills every entry of out from text in order; reports a token that is not a
// 32-bit whole number, or a text that ends before out is full.
std::optional<RuleError> readNumbers(std::string_view text, const std::string& file, std::span<NumberAt> out);

}  // namespace morvane
