// The form string of Open and Create: folded to lower case, and its
// "shared" parameter read.
#pragma once

#include <string_view>

#include "textio/text_file.hpp"

namespace textio {

// Folds A..Z of `form` into `out` (same length).
void Fold_Form(std::string_view form, char* out) noexcept;

// The value of "shared=" in a folded form: None when there is none, Yes for
// "yes", No for "no"; any other value raises USE_ERROR "s-fileio:772".
Shared_Status Shared_Parameter(std::string_view folded_form);

}  // namespace textio
