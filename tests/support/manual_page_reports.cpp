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
    std::string report = line.substr(3);
    for (std::size_t at; (at = report.find("\\-")) != std::string::npos;) report.replace(at, 2, "-");
    reports.insert(report);
  }
  return reports;
}

}  // namespace test_support
