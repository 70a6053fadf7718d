// trevback: backup and restore of the data files.
#include "maintenance/backup/TrevBack.h"
#include "program/RunProgram.h"

int main(int argc, char** argv) {
  return trev::runProgram(argc, argv, trev::backupStartup(), {trev::back::ProgramMain});
}
