#pragma once
// The kinds replays add to a level: the recorder of the attempt's input and the ghost ball of
// the best attempt.
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"
#include "replay/replay_file.h"
#include "replay/replay_input.h"

namespace voltea {

// Records the input of the attempt from the level's first frame, one frame at each begin
// step. Its fields are part of every snapshot, so that a practice attempt resumed at a
// checkpoint holds the input that led there from the start: played back from the level's
// start, it goes the same way. At its creation it reseeds the random generator (with the
// seed a replay being played back asks for, else one it draws), and places the ghost.
class O_GRABADOR : public Instance {
  VOLTEA_KIND(O_GRABADOR, 1080)
 public:
  O_GRABADOR() { visible = false; }
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onBeginStep() override;

  // The replay of the attempt so far.
  Replay replay() const;
  int64_t frames() const { return static_cast<int64_t>(frames_); }

 private:
  // Where the events so far leave the pointer of a replay played back.
  FedPointer recordedPointer() const;

  double frames_ = 0;
  std::string seed_;          // decimal: a double would not hold every seed
  std::vector<double> events_;  // five numbers an event: frame, type, key or button (0 for a move), x, y
};

// The translucent ball of the level's best attempt in the mode being played, frame by frame
// where that attempt's ball was. On only with the profile's ghost setting and not under low
// detail.
class O_FANTASMA : public Instance {
  VOLTEA_KIND(O_FANTASMA, 1081)
 public:
  O_FANTASMA() { depth = 1; alpha = 0.35; imageSpeed = 0; visible = false; }
  void fields(FieldVisitor& v) override;
  void onEndStep() override;

 private:
  double frame_ = 0;
};

void registerReplayKinds(KindRegistry& kinds);

}  // namespace voltea
