/*
 * Splits a line into arguments in one pass, with quote holding the open quote character and
 * inArgument marking that an argument has begun.
 */
#include "fileutil/CommandLine.h"

namespace trev::fenlu32 {

std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  char quote = 0;
  for (const char c : line) {
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        current += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inArgument = true;
    } else if (c == ' ' || c == '\t') {
      // inArgument lets a pair of quotes give an empty argument while runs of blanks give none.
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

}  // namespace trev::fenlu32
