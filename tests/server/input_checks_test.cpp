// Decoding of forms and the rules for names and level bodies.
#include <gtest/gtest.h>

#include "form.h"
#include "validation.h"

using namespace voltea::server;

// Decoding is lenient: where two hex digits do not follow the percent sign, as in "100%", "%zz"
// and "%4", the text comes back unchanged instead of failing.
TEST(FormDecoding, PercentAndPlusAreDecoded) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "abc"},       {"a+b", "a b"},   {"%41%42", "AB"}, {"MQ%3D%3D%3BMg%3D%3D", "MQ==;Mg=="},
      {"%2B%2F", "+/"},     {"100%", "100%"}, {"%zz", "%zz"}, {"%4", "%4"},
      {"%C3%B1", "\xC3\xB1"},
  };
  for (const auto& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
}

// Pairs are split before they are decoded, so %3D and %26 inside a value stay data: a%3Db%26c=d
// reads as a=b&c=d. A name without "=" counts as present with an empty value, unlike a missing
// one.
TEST(FormDecoding, FieldsSplitAtAmpersandAndFirstEquals) {
  FormFields form = FormFields::parse("userName=ana&password=a%3Db%26c=d&empty=&flag&userName=other");
  EXPECT_EQ(form.getOr("userName"), "ana");  // the first of repeated names
  EXPECT_EQ(form.getOr("password"), "a=b&c=d");
  EXPECT_EQ(form.get("empty"), std::optional<std::string>(""));
  EXPECT_EQ(form.get("flag"), std::optional<std::string>(""));
  EXPECT_FALSE(form.get("missing"));
  // The second argument caps the fields kept: three pairs under a cap of 2 leave two.
  EXPECT_EQ(FormFields::parse("a=1&b=2&c=3", 2).size(), 2u);
}

TEST(NameRules, RefusesWhatBreaksTheListFormat) {
  struct Case {
    // A std::string, not a char pointer, so that the case with a NUL inside keeps all three of its
    // bytes.
    std::string name;
    bool ok;
  } cases[] = {
      {"Ana", true},
      {"Nivel 1", true},
      {"\xC3\x91" "and\xC3\xBA", true},  // Ñandú
      {"a:b", false},
      {"a|b", false},
      {"a;b", false},
      {"a\nb", false},
      {"a\rb", false},
      {std::string("a\0b", 3), false},
      {"", false},
      {"   ", false},
      {"12345678901234567890", true},
      {"123456789012345678901", false},
      {"\xC3\x28", false},  // broken UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(isAcceptableName(c.name, limits::kUserNameChars), c.ok) << c.name;
}

TEST(TransportForm, AcceptsBase64PiecesOnOneLine) {
  struct Case {
    std::string body;
    bool ok;
  } cases[] = {
      {"MA==;MjAwMA==;MA==;MA==;Q2FuZHlfRmFjdG9yeQ==", true},
      {"MA==;MjAwMA==;", true},  // a final ";" makes no line
      {"MA==;;MA==", true},      // an empty line is Base64 of nothing
      {"MA==", true},
      {"", false},
      {"MA==\nMA==", false},
      {"MA==;M A=", false},
      {"MA=;MA==", false},
      {"M===", false},
      {"MA==;<script>", false},
      {"MA==:MA==", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isTransportForm(c.body), c.ok) << c.body;
  // Four past the limit, not one: with a limit divisible by four the body is still whole Base64
  // groups, and only its size can get it refused.
  EXPECT_FALSE(isTransportForm(std::string(limits::kLevelBytes + 4, 'A')));
}
