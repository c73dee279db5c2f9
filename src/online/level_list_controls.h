#pragma once
// The controls of the level lists: My Levels' mode toggles, the paging buttons, and the
// builders that fill a list from the library or from the server.
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/engine/world.h"

namespace voltea {

// ---- Mode toggles of My Levels: 0 or 1, drawn with frame 1 while on ------------------------

class ModeToggle : public Instance {
  VOLTEA_KIND(obj_interruptor, 733)
 public:
  ModeToggle() { imageSpeed = 0; }
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onMousePressed(MouseButton b) override;
  void onMouseReleased(MouseButton b) override;
  bool on() const { return value_ == 1; }

 protected:
  virtual const char* variable() const = 0;
  virtual bool flipsOnPress() const = 0;

 private:
  void flip();
  double value_ = 0;
};

#define VOLTEA_TOGGLE(NAME, NUMBER, VARIABLE, ON_PRESS)                 \
  class NAME : public ModeToggle {                                      \
    VOLTEA_KIND(NAME, NUMBER)                                           \
   protected:                                                           \
    const char* variable() const override { return VARIABLE; }         \
    bool flipsOnPress() const override { return ON_PRESS; }            \
  };
VOLTEA_TOGGLE(obj_reedit, 734, "reedit", false)
VOLTEA_TOGGLE(obj_bn_upload, 735, "toUpload", true)
VOLTEA_TOGGLE(obj_borrador, 736, "borrar", true)
#undef VOLTEA_TOGGLE

template <class Toggle>
bool toggleOn(World& world) {
  Toggle* t = world.first<Toggle>();
  return t && t->on();
}

// ---- Paging: every frame while held, the whole list moves by the button's step -------------

class PageButton : public Instance {
  VOLTEA_KIND(obj_boton_pagina, 737)
 public:
  PageButton() { imageSpeed = 0; }
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onMousePressed(MouseButton b) override;
  void onStep() override;

  double cantidad = 0;  // entries of the current list

 protected:
  virtual double step() const = 0;
  virtual bool bringsEarlier() const = 0;  // moves the entries down

 private:
  bool pointerOver() const;
  void setHeld(bool held);
  void page();
  bool held_ = false;
};

#define VOLTEA_PAGE_BUTTON(NAME, NUMBER, STEP, EARLIER)                 \
  class NAME : public PageButton {                                      \
    VOLTEA_KIND(NAME, NUMBER)                                           \
   protected:                                                           \
    double step() const override { return STEP; }                      \
    bool bringsEarlier() const override { return EARLIER; }            \
  };
VOLTEA_PAGE_BUTTON(obj_next_list, 738, 5, true)
VOLTEA_PAGE_BUTTON(obj_prev_list, 739, 5, false)
VOLTEA_PAGE_BUTTON(obj_next_listS, 740, 20, true)
VOLTEA_PAGE_BUTTON(obj_prev_listS, 741, 20, false)
#undef VOLTEA_PAGE_BUTTON

// ---- Builders --------------------------------------------------------------------------------

struct ListEntry {
  std::string id, name, author;
  bool verified = false;  // the server played its author's winning run to the finish
};

// Creates one entry per item, entry i at y = 80 + spacing * i, first and last of their kinds,
// and gives every paging button the count. `whole`: the items are the whole list (else the
// last one made is not of the last kind, more follow).
void buildList(World& world, const std::vector<ListEntry>& items, double spacing, bool online, bool whole = true);

// The records of a server list: each ended by "|" (text after the last is dropped), fields
// split by ":". At most kMaxListRecords of them (the server sends a hundred): a list of
// hundreds of thousands would stall every frame of its screen.
inline constexpr size_t kMaxListRecords = 1000;
std::vector<std::string> listRecords(std::string_view body);
ListEntry entryOfRecord(std::string_view record);

// My Levels, from the local library. A long list is read a part at a time: the entries are
// made as paging brings the end of those already made near the visible area.
class obj_lista_mis_niveles : public Instance {
  VOLTEA_KIND(obj_lista_mis_niveles, 742)
 public:
  static constexpr size_t kFirstPage = 50, kMorePage = 50;
  void fields(FieldVisitor& v) override;
  void onRoomStart() override;
  void onEndStep() override;
  void onDraw(Renderer& r) override;

 private:
  double shown_ = 0, total_ = 0;  // entries made, names listed
};

// A list from the server, downloaded into its local copy.
class OnlineList : public Instance {
  VOLTEA_KIND(obj_lista_online, 743)
 public:
  void fields(FieldVisitor& v) override;
  void onRoomStart() override;
  void onAsync(const HttpAnswer& answer) override;
  void onDraw(Renderer& r) override;

 protected:
  virtual std::string path() const = 0;
  virtual const char* copy() const = 0;
  // What the screen says when the server lists nothing.
  virtual const char* emptyText() const = 0;

 private:
  int request_ = 0;
  bool failed_ = false;
};

class obj_lista_recientes : public OnlineList {
  VOLTEA_KIND(obj_lista_recientes, 744)
 protected:
  std::string path() const override;
  const char* copy() const override { return "online_levels.php"; }
  const char* emptyText() const override { return "No hay niveles que mostrar"; }
};

class obj_lista_busqueda : public OnlineList {
  VOLTEA_KIND(obj_lista_busqueda, 745)
 protected:
  std::string path() const override;
  const char* copy() const override { return "search.php"; }
  const char* emptyText() const override;
};

}  // namespace voltea
