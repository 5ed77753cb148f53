// Writes N whole numbers, one per line, to standard output: uniformly drawn
// from -46340 .. 46340 (every square fits), from a fixed seed so that runs
// compare. Usage: generate_numbers N [seed]
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: generate_numbers N [seed]\n");
    return 2;
  }
  const long long count = std::atoll(argv[1]);
  std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  std::uniform_int_distribution<int> number(-46340, 46340);
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (long long k = 0; k < count; ++k) std::printf("%d\n", number(rng));
  return 0;
}
