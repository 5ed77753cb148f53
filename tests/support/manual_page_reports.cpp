// Reads the DIAGNOSTICS section: each report is a ".B" line holding " : ",
// with the page's escaped hyphens turned back into plain ones.
#include "manual_page_reports.hpp"

#include <sstream>

#include "scratch_dir.hpp"

namespace test_support {

std::set<std::string> Reports_In_Manual_Page(const std::string& page_path) {
  const std::string page = Read_File(page_path);
  const auto start = page.find(".SH DIAGNOSTICS");
  const auto end = page.find("\n.SH ", start + 1);
  std::istringstream section(page.substr(start, end - start));
  std::set<std::string> reports;
  for (std::string line; std::getline(section, line);) {
    if (line.rfind(".B ", 0) != 0 || line.find(" : ") == std::string::npos) continue;
    // Each escaped hyphen "\-" loses its backslash.
    std::string report;
    for (std::size_t k = 3; k < line.size(); ++k) {
      if (line[k] != '\\' || k + 1 == line.size() || line[k + 1] != '-') report += line[k];
    }
    reports.insert(report);
  }
  return reports;
}

}  // namespace test_support
