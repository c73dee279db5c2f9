// Prints the form fields of an upload of the typical level with its winning run
// ("contenido=...&replay=..."), for load.sh's uploads that the server plays before storing.
#include <iostream>

#include "storage/level_line.h"
#include "typical_level.h"

int main() {
  const auto& level = voltea::bench::typicalLevel();
  if (level.replay.finishFrame == 0) {
    std::cerr << "the typical level is not finished by its run\n";
    return 1;
  }
  std::cout << "contenido=" << voltea::bench::formEncoded(level.transport)
            << "&replay=" << voltea::bench::formEncoded(voltea::encodeLine(voltea::writeReplay(level.replay)));
  return 0;
}
