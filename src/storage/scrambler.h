#pragma once
// The keyless, reversible byte transform that keeps level files and the account files
// unreadable as plain text at rest.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voltea {

class Files;

// Running offset before the first byte of every scrambled file. Changing it makes every
// existing scrambled file unreadable.
inline constexpr std::uint8_t kScrambleStart = 89;

inline constexpr int kScramble = 1;
inline constexpr int kUnscramble = 0;

// Transforms `size` bytes in place: direction 1 adds the running offset to each byte,
// any other direction subtracts it. The offset starts at kScrambleStart, grows by one per
// byte and wraps from 255 to 1.
void scrambleBytes(unsigned char* bytes, std::size_t size, int direction);
void scrambleBytes(std::string& bytes, int direction);

// Reads in-name whole, transforms it and writes it to out-name (which may be the same
// name). Returns 1 on success; 0 when in-name cannot be read or out-name not written.
int fast_file_encrypt(Files& files, const std::string& inName, const std::string& outName,
                      int direction);

// The plain content of a scrambled file, unscrambled in memory (the file stays as it is).
std::optional<std::string> readScrambled(const Files& files, const std::string& name);
// Scrambles `plain` in memory and writes it under `name` (temporary file, then rename),
// so no plain copy ever reaches the disk.
bool writeScrambled(Files& files, const std::string& name, std::string_view plain);

}  // namespace voltea
