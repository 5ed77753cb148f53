// Form strings: folded to lower case, and the one parameter read from
// them, "shared".
#include "textio/form.hpp"

#include <algorithm>

#include "textio/messages.hpp"

namespace textio {

// Writes exactly form.size() bytes and no terminator; bytes outside A..Z are copied unchanged.
void Fold_Form(std::string_view form, char* out) noexcept {
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char c = form[i];
    out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
}

Shared_Status Shared_Parameter(std::string_view folded_form) {
  constexpr std::string_view key = "shared";
  // The first "shared=" decides: "shared=yes,shared=no" gives Yes.
  for (std::size_t eq = folded_form.find('='); eq != std::string_view::npos; eq = folded_form.find('=', eq + 1)) {
    // The length test comes first, as it keeps the key's start from falling before the form: in
    // "a=b,shared=no" the '=' at 1 is passed over, the one at 10 matches from 4.
    if (eq < key.size() || std::string_view(folded_form.data() + eq - key.size(), key.size()) != key) continue;
    std::string_view value(folded_form.data() + eq + 1, folded_form.size() - eq - 1);
    // Without a comma find gives npos, so min keeps the whole rest.
    value = std::string_view(value.data(), std::min(value.size(), value.find(',')));
    if (value == "yes") return Shared_Status::Yes;
    if (value == "no") return Shared_Status::No;
    // An empty value, as in "shared=,", also ends here.
    Raise(messages::Bad_Shared_Value);
  }
  return Shared_Status::None;
}

}  // namespace textio
