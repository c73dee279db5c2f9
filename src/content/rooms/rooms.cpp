/*
 * Turns the text of room files into room definitions and registers the built-in ones. Each line is
 * split into words, its numeric arguments are converted up front, and the first word then decides
 * how they are applied to the room. Settings given twice take the later value, while placements
 * pile up in file order. Parsing stops at the first problem; registration turns that into an
 * exception naming the file.
 */
#include "content/rooms/rooms.h"

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace voltea {

namespace {
bool number(const std::string& s, double& out) {
  // The whole word must be used up, so "12px" is refused rather than read as 12.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::optional<RoomDef> parseRoom(std::string_view text, const KindRegistry& kinds, std::string& error) {
  RoomDef room;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A colour value itself begins with '#', so these lines are left whole and cannot carry a
    // comment.
    if (auto hash = line.find('#'); hash != std::string::npos && line.rfind("colour", 0) != 0) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    std::vector<double> n;
    // For place and row, word 1 is the kind's name, so their numbers begin at word 2.
    size_t firstNumber = (cmd == "place" || cmd == "row") ? 2 : 1;
    for (size_t i = firstNumber; i < w.size() && cmd != "room" && cmd != "colour" && cmd != "views"; ++i) {
      double d;
      if (!number(w[i], d)) return fail("not a number: " + w[i]);
      n.push_back(d);
    }
    if (cmd == "room") {
      if (w.size() != 2) return fail("room needs a name");
      room.name = w[1];
    } else if (cmd == "size") {
      if (n.size() != 2) return fail("size needs W H");
      room.width = static_cast<int>(n[0]);
      room.height = static_cast<int>(n[1]);
    } else if (cmd == "persistent") {
      room.persistent = true;
    } else if (cmd == "views") {
      room.viewsEnabled = true;
      room.views[0].visible = true;
    } else if (cmd == "colour") {
      if (w.size() != 2 || w[1].size() != 7 || w[1][0] != '#') return fail("colour needs #RRGGBB");
      room.background = Color::rgb(static_cast<uint32_t>(std::stoul(w[1].substr(1), nullptr, 16)));
    } else if (cmd == "place" || cmd == "row") {
      if (w.size() < 2) return fail(cmd + " needs a kind");
      const KindInfo* kind = kinds.byName(w[1]);
      if (!kind) return fail("unknown kind " + w[1]);
      Placement p;
      p.kind = kind->number;
      // Counts the required numbers: X Y, or X Y DX COUNT. Scales come only as a pair and an angle
      // only after them, so a row takes 4, 6 or 7 numbers.
      size_t rowArgs = cmd == "row" ? 4 : 2;
      if (n.size() != rowArgs && n.size() != rowArgs + 2 && n.size() != rowArgs + 3)
        return fail(cmd == "row" ? "row needs KIND X Y DX COUNT [XSCALE YSCALE [ANGLE]]"
                                 : "place needs KIND X Y [XSCALE YSCALE [ANGLE]]");
      p.x = n[0];
      p.y = n[1];
      if (n.size() >= rowArgs + 2) {
        p.xscale = n[rowArgs];
        p.yscale = n[rowArgs + 1];
      }
      if (n.size() == rowArgs + 3) p.angle = n[rowArgs + 2];
      int count = cmd == "row" ? static_cast<int>(n[3]) : 1;
      if (count < 0 || count > 100000) return fail("bad count");
      for (int i = 0; i < count; ++i) {
        room.placements.push_back(p);
        // With X 0, DX 32 and COUNT 3 the placements stand at 0, 32 and 64; a count of 0 adds
        // none.
        if (cmd == "row") p.x += n[2];
      }
    } else {
      return fail("unknown line '" + cmd + "'");
    }
  }
  // Checked after the last line, since the name may stand anywhere in the file; the error carries
  // that last line's number.
  if (room.name.empty()) return fail("no room name");
  return room;
}

void registerRooms(RoomRegistry& rooms, const KindRegistry& kinds) {
  size_t count = 0;
  const RoomSource* sources = builtInRooms(count);
  for (size_t i = 0; i < count; ++i) {
    std::string error;
    auto room = parseRoom(sources[i].text, kinds, error);
    if (!room) throw std::runtime_error(std::string(sources[i].file) + ": " + error);
    rooms.add(std::move(*room));
  }
}

}  // namespace voltea
