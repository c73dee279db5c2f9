/*
 * Stores PCM as a header followed by the samples, splitting numbers into bytes low end first so
 * the file does not depend on the host's byte order. The data goes to a ".part" file beside the
 * target, which is renamed once complete, so a failed write leaves an existing target alone.
 */
#include "platform/audio/wav_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace voltea::audio {
namespace {

void put16(std::ofstream& out, std::uint16_t v) {
  const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool writeWav(const std::string& path, const Pcm& pcm) {
  const std::uint64_t dataBytes = pcm.samples.size() * sizeof(std::int16_t);
  // The RIFF size field is 32 bits wide and counts 36 header bytes besides the data: 4 for the
  // form type, 24 for the format chunk and 8 for the data chunk's heading.
  if (dataBytes > 0xFFFFFFFFull - 36) return false;
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write("RIFF", 4);
    put32(out, static_cast<std::uint32_t>(36 + dataBytes));
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, kChannels);
    put32(out, static_cast<std::uint32_t>(pcm.rate));
    put32(out, static_cast<std::uint32_t>(pcm.rate * kChannels * 2));
    put16(out, kChannels * 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, static_cast<std::uint32_t>(dataBytes));
    for (std::int16_t s : pcm.samples) put16(out, static_cast<std::uint16_t>(s));
    // Pushes out buffered bytes so that a late write error shows in the stream state before the
    // rename.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace voltea::audio
