// voltea-sound: lists the game's sounds and renders any of them to a WAV file.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "content/music/game_sound_book.h"
#include "content/music/sound_catalogue.h"
#include "platform/audio/sound_renderer.h"
#include "platform/audio/soundfont.h"
#include "platform/audio/wav_file.h"

namespace {

using namespace voltea;

// Goes to stdout with exit status 0 when help was asked for, and to stderr with status 2 after a
// bad command line.
void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: voltea-sound list\n"
               "       voltea-sound render NAME OUT.wav [--soundfont FILE]\n"
               "\n"
               "list    every sound of the game: name, seconds, looped or once, kind\n"
               "render  one play of NAME (one cycle of a loop) as 44.1 kHz 16-bit stereo WAV\n");
}

// There is no default case, so a compiler can warn when a new SoundKind lacks a label; "?" covers
// a value outside the listed kinds.
const char* kindName(music::SoundKind kind) {
  switch (kind) {
    case music::SoundKind::LevelSong: return "level-song";
    case music::SoundKind::MusicLoop: return "music-loop";
    case music::SoundKind::Jingle: return "jingle";
    case music::SoundKind::NoiseEffect: return "noise-effect";
  }
  return "?";
}

int list() {
  for (const music::SoundInfo& info : music::soundCatalogue()) {
    // The precision bounds how much of the name is read, so it needs no terminating zero.
    std::printf("%-18.*s %7.2f  %-6s %s", static_cast<int>(info.name.size()), info.name.data(), info.seconds,
                info.looped ? "loop" : "once", kindName(info.kind));
    if (info.level > 0) std::printf("  level %d", info.level);
    std::printf("\n");
  }
  return 0;
}

// Takes soundfont by value because an empty one is replaced by the default path. Returns 1 for an
// unknown name, a failed render or a failed write, with the reason on stderr.
int render(const std::string& name, const std::string& out, std::string soundfont) {
  // Checked before the pool is built, so a mistyped name gets its own message.
  if (!music::findSound(name)) {
    std::fprintf(stderr, "voltea-sound: no sound named \"%s\" (see voltea-sound list)\n", name.c_str());
    return 1;
  }
  if (soundfont.empty()) soundfont = audio::defaultSoundfontPath();
  audio::SynthPool pool(audio::kDefaultRate, soundfont);
  // Started after the pool is constructed, so the reported speed leaves out that setup.
  const auto started = std::chrono::steady_clock::now();
  std::optional<audio::Pcm> pcm = audio::renderSound(music::gameSoundBook(), name, pool);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!pcm) {
    std::fprintf(stderr, "voltea-sound: could not render \"%s\"\n", name.c_str());
    return 1;
  }
  if (!audio::writeWav(out, *pcm)) {
    std::fprintf(stderr, "voltea-sound: could not write %s\n", out.c_str());
    return 1;
  }
  // Rendering 30 s of sound in 0.5 s prints 60x; a measured time of zero prints 0x instead of
  // dividing by it. The soundfont is still empty here only if the default path was empty too.
  std::printf("%s: %.2f s rendered in %.2f s (%.0fx real time)%s\n", out.c_str(), pcm->seconds(), took,
              took > 0 ? pcm->seconds() / took : 0.0, soundfont.empty() ? ", no soundfont: silent" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The bare word is not a registered subcommand, so it is handled before the parser could reject
  // it.
  if (argc >= 2 && std::string_view(argv[1]) == "help") {
    usage(stdout);
    return 0;
  }
  CLI::App app;
  app.name("voltea-sound");
  app.set_help_flag("-h,--help", "show this text");
  app.require_subcommand(1);
  CLI::App* listCommand = app.add_subcommand("list", "every sound of the game");
  CLI::App* renderCommand = app.add_subcommand("render", "one play of NAME as a WAV file");
  std::string name, out, soundfont;
  renderCommand->add_option("NAME", name, "the sound")->required();
  renderCommand->add_option("OUT", out, "the WAV file to write")->required();
  renderCommand->add_option("--soundfont", soundfont, "the General MIDI soundfont to play with");
  // CallForHelp derives from ParseError, so its handler has to come first, or asking for help
  // would end with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    usage(stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string why = e.what();
    // With no subcommand recognised, the first argument is named instead of the library's message:
    // "voltea-sound foo" reports "unknown command foo". Without arguments the library's text
    // stays.
    if (app.get_subcommands().empty() && argc >= 2) why = std::string("unknown command ") + argv[1];
    std::fprintf(stderr, "voltea-sound: %s\n", why.c_str());
    usage(stderr);
    return 2;
  }
  // Exactly one subcommand is required, so a successful parse that is not list must be render.
  if (listCommand->parsed()) return list();
  return render(name, out, soundfont);
}
