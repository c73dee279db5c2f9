#pragma once
// A complete HTTP/1.1 "200 OK" answer, headers and body in one string, as the server writes it
// to a keep-alive connection. Answers served from memory are kept in this form, so serving one
// is a single write of bytes that already exist.

#include <memory>
#include <string>
#include <string_view>

namespace voltea::server {

namespace answer_headers {
inline constexpr std::string_view kServer = "voltea-server";
inline constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
inline constexpr std::string_view kJson = "application/json";
}  // namespace answer_headers

struct WireAnswer {
  std::string bytes;
  std::size_t bodySize = 0;
  std::string_view body() const { return std::string_view(bytes).substr(bytes.size() - bodySize); }
};

// The same status line and headers as every other answer of the server (see http_server.cpp).
std::shared_ptr<const WireAnswer> makeWireAnswer(std::string_view contentType, std::string_view body);

}  // namespace voltea::server
