// trev: the main program.
#include "core/frame/ProgramMain.h"
#include "program/RunProgram.h"

int main(int argc, char** argv) {
  return trev::runProgram(argc, argv, trev::mainProgramStartup(), {trev::ProgramMain});
}
