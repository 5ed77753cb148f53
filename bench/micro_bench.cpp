// Micro-benchmarks of two pure routines of the layer, each timed alone: the
// conversion of a gathered literal and the building of a number field.
// Neither is on the table's per-number path any more (plain decimals are
// read and rows built in the stream buffers); they are what the ordinary
// calls run.
#include <benchmark/benchmark.h>

#include <string>

#include "textio/put_integer_internal.hpp"
#include "textio/scan_integer.hpp"

namespace {

void Scan(benchmark::State& state, const std::string& token) {
  for (auto _ : state) {
    std::size_t cursor = 1;
    textio::Integer value = 0;
    benchmark::DoNotOptimize(textio::Scan_Integer(token.data(), cursor, token.size(), value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK_CAPTURE(Scan, plain, std::string("-12345"));
BENCHMARK_CAPTURE(Scan, underscores, std::string("1_234_567"));
BENCHMARK_CAPTURE(Scan, based, std::string("16#7FFF_FFFF#"));
BENCHMARK_CAPTURE(Scan, exponent, std::string("2#1#E30"));

void Field(benchmark::State& state, textio::Integer item, textio::Field width, textio::Number_Base base) {
  textio::Field_Buffer buffer;
  for (auto _ : state) benchmark::DoNotOptimize(textio::Integer_Field(item, width, base, buffer));
}
BENCHMARK_CAPTURE(Field, number, -46340, 6, 10);
BENCHMARK_CAPTURE(Field, square, 2147395600, 12, 10);
BENCHMARK_CAPTURE(Field, based, -2147483647 - 1, 0, 2);

}  // namespace
