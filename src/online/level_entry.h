#pragma once
// One entry of a level list: a level of this device (My Levels) or a level on the server
// (the recent list and the search results). Entries are visible, and take clicks, only
// between y 80 and 416.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/instance.h"

namespace voltea {

// What BORRAR asks before deleting a level of My Levels.
std::string deleteQuestion(const std::string& name);

// Where a verified level's author's winning run is asked for, and the file it is kept in
// beside the downloaded level; nothing for an id that is not all digits.
std::string authorRunPath(std::string_view levelId);
std::optional<std::string> authorRunFile(std::string_view levelId);

class obj_nivelJugable : public Instance {
  VOLTEA_KIND(obj_nivelJugable, 730)
 public:
  static constexpr double kTop = 80, kBottom = 416;

  obj_nivelJugable() { imageSpeed = 0; }
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onEndStep() override;
  void onMousePressed(MouseButton b) override;
  void onAsync(const HttpAnswer& answer) override;
  void onDraw(Renderer& r) override;

  std::string nivel;    // the level name
  std::string nivelId;  // the server's level id (online entries)
  std::string usuario;  // the author (online entries)
  bool verificado = false;  // online entries: the server played the author's winning run
  double bajando_nivel = 0;
  bool online = false;
  std::string progreso;  // a level of this device: its best runs and attempts, "" if never tried

 private:
  void updateVisibility() { visible = y >= kTop && y <= kBottom; }
  void clickMine();
  void startDownload();
  void openDownloaded();
  int request_ = 0;
  int runRequest_ = 0;  // the author's winning run, after the level itself
  bool progressRead_ = false;
};

class obj_nivelJugableFirst : public obj_nivelJugable {
  VOLTEA_KIND(obj_nivelJugableFirst, 731)
};

class obj_nivelJugableLast : public obj_nivelJugable {
  VOLTEA_KIND(obj_nivelJugableLast, 732)
};

}  // namespace voltea
