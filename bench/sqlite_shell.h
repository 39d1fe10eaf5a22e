#pragma once

#include <cstdlib>
#include <string>

namespace tabulor::bench {

// The sqlite3 shell run with arguments as a command line writes them, our side's yardstick;
// the benchmark stops if it fails.
inline void runSqliteShell(const std::string& arguments) {
  const std::string command = "sqlite3 " + arguments;
  if (std::system(command.c_str()) != 0) std::abort();
}

}  // namespace tabulor::bench
