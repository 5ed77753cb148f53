// The manual page's DIAGNOSTICS section against the code: every report the
// program can write is explained there, and nothing else is. The reports
// come from the message tables the code raises from (the layer's, the fault
// table, the check failure), so a new message cannot be added to the code
// without the page, nor the page drift from the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "build_paths.hpp"
#include "manual_page_reports.hpp"
#include "squares/failure_report.hpp"
#include "squares/program_messages.hpp"
#include "textio/messages.hpp"

namespace {

namespace fs = std::filesystem;
using Report_Set = std::set<std::string>;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Report_Line(textio::Error_Kind kind, std::string_view message) {
  return std::string(squares::Printed_Name(kind)) + " : " + std::string(message);
}

Report_Set Reports_In_Tables() {
  Report_Set reports;
  for (const textio::Failure_Message* message : textio::messages::Every_Layer_Message) {
    reports.insert(Report_Line(message->kind, message->text));
  }
  for (const textio::Failure_Message* message : squares::messages::Every_Fault_Message) {
    reports.insert(Report_Line(message->kind, message->text));
  }
  const auto& check = squares::messages::Square_Overflow_Check;
  char text[textio::Max_Message_Length];
  const std::size_t length = squares::Check_Failure_Message(check.place, check.line, check.check_text, text);
  reports.insert(Report_Line(textio::Error_Kind::CONSTRAINT_ERROR, {text, length}));
  return reports;
}

TEST(ManualPage, DiagnosticsMatchWhatTheProgramCanRaise) {
  // Raised by the layer, but never on any path the program takes: it never
  // opens a handle twice, passes no form, uses names of at most 80
  // characters, never opens a file for writing with Open, writes only to
  // files open for writing, keeps lines unbounded, writes no single
  // characters, and asks for no block near 4 GiB. A spacing or field of
  // the wrong range is never passed.
  const Report_Set unreachable = {
      "ORB.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:738",
      "ORB.IO_EXCEPTIONS.USE_ERROR : s-fileio:772",
      "ORB.IO_EXCEPTIONS.NAME_ERROR : s-fileio:819",
      "ORB.IO_EXCEPTIONS.NAME_ERROR : s-fileio:915",
      "ORB.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:123",
      "ORB.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:187",
      "ORB.IO_EXCEPTIONS.MODE_ERROR : s-fileio:189",
      "ORB.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:163",
      "ORB.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:174",
      "ORB.IO_EXCEPTIONS.MODE_ERROR : s-fileio:176",
      "ORB.IO_EXCEPTIONS.LAYOUT_ERROR : a-tigeau:83",
      "ORB.IO_EXCEPTIONS.DEVICE_ERROR : a-textio:1052",
      "CONSTRAINT_ERROR : ",
      "STORAGE_ERROR : object too large",
  };
  // A failure while the final clean-up closes files comes back as
  // PROGRAM_ERROR with the same message: closing writes a line end and
  // closes the stream.
  const Report_Set during_cleanup = {"PROGRAM_ERROR : s-fileio:272", "PROGRAM_ERROR : a-textio:1194"};

  const Report_Set in_sources = Reports_In_Tables();
  for (const std::string& report : unreachable) {
    EXPECT_TRUE(in_sources.count(report)) << "no longer in the tables, drop it from the list: " << report;
  }
  Report_Set expected = during_cleanup;
  for (const std::string& report : in_sources) {
    if (!unreachable.count(report)) expected.insert(report);
  }
  const Report_Set documented = test_support::Reports_In_Manual_Page(test_support::Manual_Page_Path());
  for (const std::string& report : expected)
    EXPECT_TRUE(documented.count(report)) << "not in the manual page: " << report;
  for (const std::string& report : documented) EXPECT_TRUE(expected.count(report)) << "cannot be raised: " << report;
  EXPECT_GT(expected.size(), 25u);
}

// The version is the project's everywhere a user reads it: the manual
// page's header, the newest entry of the change log, and the Debian
// package's version (the newest entry of its change log).
TEST(Version, OneNumberEverywhere) {
  const std::string page = Read(test_support::Manual_Page_Path());
  EXPECT_NE(page.find("\"squares " PROJECT_VERSION "\""), std::string::npos) << page.substr(0, 80);
  const std::string changes = Read(fs::path(test_support::Source_Dir()) / "CHANGELOG.md");
  const auto newest = changes.find("\n## ");
  ASSERT_NE(newest, std::string::npos);
  EXPECT_EQ(changes.substr(newest + 4, std::string(PROJECT_VERSION).size() + 1), PROJECT_VERSION " ");
  const std::string debian = Read(fs::path(test_support::Source_Dir()) / "debian" / "changelog");
  EXPECT_EQ(debian.substr(0, debian.find('-')), "squares (" PROJECT_VERSION) << debian.substr(0, 40);
}

}  // namespace
