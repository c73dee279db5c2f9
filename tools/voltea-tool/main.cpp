/*
 * Hands the arguments after the program name to runCommand and exits with its status.
 */
#include <iostream>

#include "commands.h"

int main(int argc, char** argv) {
  voltea::tool::Args args(argv + 1, argv + argc);
  return voltea::tool::runCommand(args, std::cout, std::cerr);
}
