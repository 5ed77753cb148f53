// squares: asks for an input file of whole numbers and an output file, and
// writes a table of each number and its square. Arguments are ignored.
#include "squares/dialogue.hpp"
#include "squares/run.hpp"

int main() { return squares::Run_Program(squares::Dialogue); }
