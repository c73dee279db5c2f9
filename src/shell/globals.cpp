/*
 * Gives visitors the global record field by field under fixed names, restores start-up values, and
 * fetches the record from a world.
 */
#include "shell/globals.h"

#include "platform/engine/world.h"

namespace voltea {

// A field left out here is invisible to visitors; profile is not listed.
void Globals::fields(FieldVisitor& v) {
  v.field("velocidad", velocidad);
  v.field("velocity", velocity);
  v.field("grav", grav);
  v.field("scala", scala);
  v.field("tema", tema);
  v.field("pisos", pisos);
  v.field("zoom", zoom);
  v.field("angle", angle);
  v.field("fraps", fraps);
  v.field("low", low);
  v.field("full", full);
  v.field("musicVolume", musicVolume);
  v.field("effectsVolume", effectsVolume);
  v.field("mute", mute);
  v.field("audio", audio);
  v.field("player", player);
  v.field("save", save);
  v.field("admob", admob);
  v.field("nivelmira", nivelmira);
  v.field("nivelentra", nivelentra);
  v.field("levelxd", levelxd);
  v.field("nlvl", nlvl);
  // The wrapper type lets a visitor tell a room index from a plain number, as Secret sets apart
  // the account fields that use it.
  v.field("roomexit", RoomRef{roomexit});
  v.field("thelevel", thelevel);
  v.field("toEdit", toEdit);
  v.field("loggin", loggin);
  v.field("grid", grid);
  v.field("modetool", modetool);
  v.field("angulo", angulo);
  v.field("escala", escala);
  v.field("lamusica", lamusica);
  v.field("esong", esong);
  v.field("musicaOnline", musicaOnline);
  v.field("roomactual", RoomRef{roomactual});
  v.field("itemactual", itemactual);
  v.field("usuario", usuario);
  v.field("contra", Secret{contra});
  v.field("cuenta", cuenta);
  v.field("logUsuario", logUsuario);
  v.field("logContra", Secret{logContra});
  v.field("logOlvido", Secret{logOlvido});
  v.field("logOlvido1", Secret{logOlvido1});
  v.field("loguser1", loguser1);
  v.field("logbuscar", logbuscar);
}

// Leaves angle, roomexit, thelevel, toEdit, loggin and the editor and account fields as they are,
// so a second reset in a running game does not clear them.
void Globals::reset() {
  velocidad = 0;
  velocity = 1;
  grav = 0;
  scala = 0;
  tema = 0;
  pisos = 1;
  zoom = 2;
  fraps = 30;
  low = 0;
  full = 0;
  musicVolume = 1;
  effectsVolume = 1;
  mute = 0;
  audio = 0;
  player = 1;
  save = 0;
  admob = 0;
  nivelmira = 0;
  nivelentra = 0;
  levelxd = 1;
  nlvl.assign(32, 0.0);
}

// The downcast is unchecked: the world must have been built with a Globals as its record.
Globals& globalsOf(World& world) { return static_cast<Globals&>(world.globals()); }

}  // namespace voltea
