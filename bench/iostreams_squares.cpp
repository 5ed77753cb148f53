// The plain C++ baseline the benchmark compares against: reads the two file
// names from standard input like squares does, then `in >> n` and setw.
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

int main() {
  std::string input_name;
  std::string output_name;
  std::getline(std::cin, input_name);
  std::getline(std::cin, output_name);
  std::ifstream in(input_name);
  std::ofstream out(output_name);
  out << " Number      Square\n";
  int n = 0;
  while (in >> n) out << std::setw(6) << n << std::setw(12) << static_cast<long long>(n) * n << '\n';
  return 0;
}
