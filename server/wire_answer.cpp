/*
 * Joins status line, headers and body into one string. The body goes last and its size is kept
 * beside it, because WireAnswer::body() finds it as the tail of bytes.
 */
#include "wire_answer.h"

namespace voltea::server {

std::shared_ptr<const WireAnswer> makeWireAnswer(std::string_view contentType, std::string_view body) {
  auto answer = std::make_shared<WireAnswer>();
  std::string length = std::to_string(body.size());
  std::string& out = answer->bytes;
  out.reserve(160 + body.size());
  out += "HTTP/1.1 200 OK\r\nServer: ";
  out += answer_headers::kServer;
  out += "\r\nContent-Type: ";
  out += contentType;
  out += "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nContent-Length: ";
  out += length;
  out += "\r\n\r\n";
  out += body;
  answer->bodySize = body.size();
  return answer;
}

}  // namespace voltea::server
