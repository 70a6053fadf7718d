// trevconv: brings the data files of the current directory to this program's structures.
#include "maintenance/convert/TrevConv.h"
#include "program/RunProgram.h"

int main(int argc, char** argv) {
  return trev::runProgram(argc, argv, trev::convertStartup(), {trev::conv::ProgramMain, trev::conv::exitCode});
}
