/*
 * Reduces a name to a key under which look-alike names compare equal, and screens names for
 * characters or spacing a reader would not notice. nameKey() folds the text and removes dots,
 * takes the ICU skeleton, then folds and removes dots again. The ICU normalizer and spoof checker
 * are created on first use and shared by later calls; an ICU failure is thrown as
 * std::runtime_error. The two screening functions need neither object.
 */
#include "name_key.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <memory>
#include <stdexcept>

namespace voltea::server {
namespace {

const icu::Normalizer2& foldNormalizer() {
  static const icu::Normalizer2* normalizer = [] {
    // ICU owns this instance, so it is held as a plain pointer and not deleted. A throw leaves the
    // static unset, and the next call tries again.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFKC case folding: ") + u_errorName(status));
    return n;
  }();
  return *normalizer;
}

// Checking calls of one spoof checker may run on several threads at once.
const USpoofChecker* spoofChecker() {
  // uspoof_open() hands over ownership, hence the deleter.
  static const std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* c = uspoof_open(&status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU spoof checker: ") + u_errorName(status));
    return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(c, uspoof_close);
  }();
  return checker.get();
}

icu::UnicodeString folded(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = foldNormalizer().normalize(text, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU normalisation: ") + u_errorName(status));
  return out;
}

// Folding "İ" gives "i" and a combining dot above, which a dotted letter does not show.
icu::UnicodeString withoutInvisibleDots(const icu::UnicodeString& text) {
  icu::UnicodeString out;
  UChar32 previous = 0;
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    // `previous` stays put when a dot is dropped, so a run of dots after "i" goes entirely. "e"
    // with U+0307 keeps its dot, since "e" is not soft-dotted.
    if (c == 0x0307 && previous != 0 && u_hasBinaryProperty(previous, UCHAR_SOFT_DOTTED)) continue;
    out.append(c);
    previous = c;
  }
  return out;
}

}  // namespace

std::string nameKey(std::string_view name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  icu::UnicodeString first = withoutInvisibleDots(folded(text));
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(spoofChecker(), 0, first, skeleton, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU skeleton: ") + u_errorName(status));
  // The skeleton may hold capitals ("0" becomes "O"), so fold once more.
  std::string key;
  withoutInvisibleDots(folded(skeleton)).toUTF8String(key);
  return key;
}

bool hasHiddenCharacters(std::string_view name) {
  int32_t length = static_cast<int32_t>(name.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(name.data(), i, length, c);
    if (c < 0) return true;  // not UTF-8
    // U+0020 must pass before the tests below: it is white space and a space separator, and either
    // test would report it.
    if (c == ' ') continue;
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) ||
        u_isUWhiteSpace(c))
      return true;
    switch (u_charType(c)) {
      case U_CONTROL_CHAR:
      case U_FORMAT_CHAR:
      case U_PRIVATE_USE_CHAR:
      case U_SURROGATE:
      case U_UNASSIGNED:
      case U_SPACE_SEPARATOR:
      case U_LINE_SEPARATOR:
      case U_PARAGRAPH_SEPARATOR:
        return true;
      default:
        break;
    }
    // Blank-looking letters that are neither spaces nor ignorable.
    if (c == 0x2800 || c == 0x3164 || c == 0xFFA0 || c == 0x115F || c == 0x1160) return true;
  }
  return false;
}

bool hasIrregularSpaces(std::string_view name) {
  // front() and back() need at least one character.
  if (name.empty()) return false;
  return name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos;
}

}  // namespace voltea::server
