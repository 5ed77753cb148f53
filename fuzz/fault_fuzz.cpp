// Fuzz target: the squares table with the dialogue's Open and Create, on a
// fuzzer-chosen input file and a fuzzer-chosen fault plan (fault_plan.hpp):
// any one or two host calls, at any count, fail with an error the host can
// give.
// The first seven bytes are the plan, the rest the input file. Each run is
// judged as a run of the program is: it ends with the exact table or with
// one documented report; the output holds a byte prefix of the table, its
// last line cut only where the clean-up ended it with a line end; a run
// refused before its output was created leaves no output it made (unless
// the file had to be made under its name) and never removes or changes one
// that was there; the input is never changed; no temporary file is left
// but one whose removal by the clean-up failed; and the same plan on the
// same input gives the same result twice. Leaks and sanitizer findings
// end the fuzzing by themselves. Built for libFuzzer by the fuzz preset,
// and with the plain main of replay_main.cpp into the ordinary tests,
// which replay its corpus.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "fault_plan.hpp"
#include "file_bytes.hpp"
#include "squares/failure_report.hpp"
#include "squares/program_messages.hpp"
#include "squares/squares_table.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/file_lists.hpp"
#include "textio/final_cleanup.hpp"
#include "textio/final_cleanup_internal.hpp"
#include "textio/messages.hpp"
#include "textio/open_create.hpp"
#include "textio/set_buffer_size.hpp"
#include "textio/standard_files.hpp"

namespace {

std::string work_dir;
std::string temp_dir;

bool Exists(const std::string& name) {
  if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

std::string Text_Of(const textio::Failure& failure) {
  return std::string(squares::Printed_Name(failure.Kind())) + ":" + std::string(failure.Message());
}

// Every report the program documents for a run without a host fault of
// its own instructions: each message of the layer, raised as it is or
// turned into PROGRAM_ERROR by the clean-up, and the square's check.
const std::set<std::string>& Documented_Reports() {
  static const std::set<std::string> reports = [] {
    std::set<std::string> all;
    for (const textio::Failure_Message* message : textio::messages::Every_Layer_Message) {
      const textio::Failure failure(message->kind, message->text);
      all.insert(Text_Of(failure));
      all.insert(Text_Of(squares::Finalization_Failure(failure)));
    }
    all.insert("CONSTRAINT_ERROR:korvel:53 overflow check failed");
    return all;
  }();
  return reports;
}

// How far the dialogue's opens got.
enum class Stage { Opening_Input, Creating_Output, Created };

struct Outcome {
  std::string report;  // "" after a complete table
  std::string output;  // the bytes at the output's name (with a temporary output: what was there)
  bool output_exists = false;
  Stage stage = Stage::Opening_Input;
  bool fault_reached = false;
  bool unnamed_make_failed = false;
  bool temp_file_left_unexcused = false;
  bool stray_file_left = false;
};

const std::string Old_Output = "old\n";

// Whether every file left in the temporary directory is one whose removal
// by the clean-up failed; removes them all for the next run.
bool Temp_Files_Excused() {
  DIR* const dir = opendir(temp_dir.c_str());
  if (dir == nullptr) return false;
  bool excused = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    const std::string path = temp_dir + "/" + entry_name;
    excused = excused && fault_plan::Cleanup_Unlink_Failed(path.c_str());
    std::remove(path.c_str());
  }
  closedir(dir);
  return excused;
}

// Whether the work directory holds anything but the input, the output and
// the temporary directory; removes it.
bool Stray_Files_Left() {
  DIR* const dir = opendir(work_dir.c_str());
  if (dir == nullptr) return true;
  bool stray = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == ".." || entry_name == "in" || entry_name == "out" || entry_name == "temp") {
      continue;
    }
    stray = true;
    std::remove((work_dir + "/" + entry_name).c_str());
  }
  closedir(dir);
  return stray;
}

// One run as the program makes it after the dialogue: Open, Create, the
// output's block, the table; then the final clean-up, whose own failure
// replaces the first.
Outcome Run(const fault_plan::Plan& plan, bool temporary_output, bool small_buffers, bool output_existed) {
  textio::Allow_Final_Cleanup_Again();
  textio::Start_Standard_Files();
  const std::string output_name = temporary_output ? "" : work_dir + "/out";
  std::remove((work_dir + "/out").c_str());
  if (output_existed) Write_All(work_dir + "/out", Old_Output);
  fault_plan::Arm(plan);
  Outcome outcome;
  textio::File_Handle input = nullptr;
  textio::File_Handle output = nullptr;
  try {
    textio::Open(input, textio::File_Mode::In_File, work_dir + "/in");
    outcome.stage = Stage::Creating_Output;
    textio::Create(output, textio::File_Mode::Out_File, output_name);
    outcome.stage = Stage::Created;
    if (small_buffers) {
      // Edges inside tokens, separator runs and rows: many reads and
      // writes for the plan to fail.
      std::setvbuf(input->stream, nullptr, _IOFBF, 7);
      std::setvbuf(output->stream, nullptr, _IOFBF, 23);
    } else {
      textio::Set_Buffer_Size(output, squares::Table_Block_Size);
    }
    squares::Squares_Table(input, output);
  } catch (const textio::Failure& failure) {
    outcome.report = Text_Of(failure);
  }
  fault_plan::Enter_Cleanup();
  try {
    textio::Final_Cleanup();
  } catch (const textio::Failure& inside) {
    outcome.report = Text_Of(squares::Finalization_Failure(inside));
  }
  outcome.fault_reached = fault_plan::Reached();
  outcome.unnamed_make_failed = fault_plan::Unnamed_Make_Failed();
  outcome.temp_file_left_unexcused = !Temp_Files_Excused();
  fault_plan::Arm({});
  // What a failed clean-up left open, the process's end would close: here
  // the next run needs the list empty.
  while (textio::File_Handle left = textio::Open_Files_Head()) {
    try {
      textio::Close(left);
    } catch (const textio::Failure&) {
    }
  }
  outcome.output_exists = Exists(work_dir + "/out");
  outcome.output = Read_All(work_dir + "/out");
  outcome.stray_file_left = Stray_Files_Left();
  return outcome;
}

// What the output may hold after a failed run: a byte prefix of the
// table, or one cut inside its last line and ended there with a line end.
bool Is_Kept_Prefix(const std::string& output, const std::string& table) {
  if (table.compare(0, output.size(), output) == 0 && output.size() <= table.size()) return true;
  if (output.empty() || output.back() != '\n') return false;
  const std::size_t cut = output.size() - 1;
  return cut < table.size() && table.compare(0, cut, output, 0, cut) == 0 && table[cut] != '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (work_dir.empty()) {
    char pattern[] = "/tmp/squares-fault-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    work_dir = pattern;
    temp_dir = work_dir + "/temp";
    if (mkdir(temp_dir.c_str(), 0700) != 0) std::abort();
    setenv("TMPDIR", temp_dir.c_str(), 1);
    std::atexit([] {
      std::remove((work_dir + "/in").c_str());
      std::remove((work_dir + "/out").c_str());
      rmdir(temp_dir.c_str());
      rmdir(work_dir.c_str());
    });
  }
  // Seven bytes of plan: the first fault (operation, count, error), flags
  // (bit 0: the first fault for ever; 1: a temporary output; 2: small
  // buffers; 3: no files without a name; 4: the output name already names
  // a file; 5: a C library whose close calls a failed last write success),
  // the second fault.
  constexpr std::size_t Plan_Bytes = 7;
  if (size < Plan_Bytes) return 0;
  fault_plan::Plan plan;
  const auto fault_at = [data](std::size_t at) {
    fault_plan::Fault fault;
    fault.operation = static_cast<fault_plan::Operation>(data[at] % (fault_plan::Operation_Count + 1));
    fault.count = 1 + data[at + 1] % 64;
    fault.error = fault_plan::Error_For(fault.operation, data[at + 2]);
    return fault;
  };
  plan.faults[0] = fault_at(0);
  plan.faults[1] = fault_at(4);
  plan.faults[0].for_ever = (data[3] & 1) != 0;
  const bool temporary_output = (data[3] & 2) != 0;
  const bool small_buffers = (data[3] & 4) != 0;
  plan.no_unnamed_files = (data[3] & 8) != 0;
  const bool output_existed = (data[3] & 16) != 0;
  plan.lying_close = (data[3] & 32) != 0;
  const std::string input(reinterpret_cast<const char*>(data + Plan_Bytes), size - Plan_Bytes);
  if (std::FILE* in = std::fopen((work_dir + "/in").c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), in);
    std::fclose(in);
  } else {
    std::abort();
  }

  // The run without a fault: what the table is.
  const Outcome clean = Run({}, false, small_buffers, false);
  const Outcome first = Run(plan, temporary_output, small_buffers, output_existed);
  const bool reached = first.fault_reached;
  const Outcome second = Run(plan, temporary_output, small_buffers, output_existed);

  const auto judge = [&](bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(
        stderr,
        "faults %d #%d%s errno %d and %d #%d errno %d, %s output%s, %s buffers%s: %s\n"
        "  clean: [%s] %zu bytes\n  first: [%s] %zu bytes\n  second: [%s] %zu bytes\n",
        static_cast<int>(plan.faults[0].operation), plan.faults[0].count, plan.faults[0].for_ever ? " for ever" : "",
        plan.faults[0].error, static_cast<int>(plan.faults[1].operation), plan.faults[1].count, plan.faults[1].error,
        temporary_output ? "temporary" : "named", plan.no_unnamed_files ? " (named way)" : "",
        small_buffers ? "small" : "usual", plan.lying_close ? ", a lying close" : "", rule, clean.report.c_str(),
        clean.output.size(), first.report.c_str(), first.output.size(), second.report.c_str(), second.output.size());
    std::abort();
  };
  judge(Read_All(work_dir + "/in") == input, "the input changed");
  // A name the host never lets go of is the one thing no program can
  // take away: a temporary file may be left only where the clean-up's own
  // unlink of its name failed.
  judge(!first.temp_file_left_unexcused && !second.temp_file_left_unexcused, "a temporary file was left");
  judge(!first.stray_file_left && !second.stray_file_left, "a file was left beside the output");
  // What a run refused before its output was created leaves at the output's
  // name: what was there, untouched; else nothing, but for an empty file
  // where the output had to be made under its name (no files without a
  // name, making one failed, or linking one failed), which nothing proved
  // unused.
  // A temporary output leaves the name alone.
  const std::string untouched = output_existed ? Old_Output : "";
  const bool linking_can_fail = plan.faults[0].operation == fault_plan::Operation::Name ||
                                plan.faults[1].operation == fault_plan::Operation::Name;
  for (const Outcome* run : {&first, &second}) {
    if (run->stage == Stage::Created) continue;
    const bool made_under_its_name = plan.no_unnamed_files || run->unnamed_make_failed || linking_can_fail;
    if (output_existed) {
      judge(run->output_exists && run->output == Old_Output, "a refused run changed or removed a file that was there");
    } else {
      judge(!run->output_exists || (made_under_its_name && run->output.empty()), "a refused run left a file it made");
    }
  }
  judge(first.report == second.report && first.output == second.output, "the same plan gave two results");
  judge(first.report.empty() || Documented_Reports().count(first.report) == 1, "an undocumented report");
  judge(reached || (first.report == clean.report && first.output == (temporary_output ? untouched : clean.output)),
        "a run without its fault differs from the clean run");
  if (first.report.empty()) {
    judge(
        first.output == (temporary_output ? untouched : clean.output),
        plan.lying_close ? "a failed write at the close was called success" : "a complete run without the exact table");
  } else {
    judge(temporary_output ? first.output == untouched
                           : first.stage != Stage::Created || Is_Kept_Prefix(first.output, clean.output),
          "the output is no kept prefix");
  }
  return 0;
}
