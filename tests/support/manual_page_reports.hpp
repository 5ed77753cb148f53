// The reports the manual page's DIAGNOSTICS section explains, each as
// "PRINTED_NAME : message": what a test may accept as a documented report.
#pragma once

#include <set>
#include <string>

namespace test_support {

std::set<std::string> Reports_In_Manual_Page(const std::string& page_path);

}  // namespace test_support
