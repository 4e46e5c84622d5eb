#pragma once
#include <QString>

#include <optional>

// The ASCII form of an internationalised host name, label by label, by the Punycode
// of RFC 3492 (base 36, tmin 1, tmax 26, skew 38, damp 700, initial bias 72, initial
// n 128, delimiter "-"). Unlike IDNA it maps nothing: letters keep their case, so a
// host written in capitals is converted as written.
namespace PunyCode {

// Splits the host at every "."; a label of characters below code point 128 is copied
// unchanged, any other becomes "xn--" + its Punycode. A label whose encoding
// overflows is copied unconverted. The dots stay in place.
QString HostToPunycode(const QString& host);

// The Punycode of one label (without "xn--"): its basic characters in order, "-" when
// there was at least one, then the deltas as "a".."z", "0".."9". nullopt on overflow.
std::optional<QString> EncodeLabel(const QString& label);

} // namespace PunyCode
