#pragma once
// The tool's commands; each returns the process exit status.
#include <iosfwd>
#include <string>
#include <vector>

namespace voltea::tool {

using Args = std::vector<std::string>;

int runCommand(const Args& args, std::ostream& out, std::ostream& err);
void printUsage(std::ostream& out);

}  // namespace voltea::tool
