/*
 * Rewrites host names that hold non-ASCII characters in an ASCII form. HostToPunycode cuts the
 * name at its dots and gives EncodeLabel just the labels with a character of 0x80 or above.
 * EncodeLabel works on whole code points: the ASCII ones come first, the rest follow in rising
 * order of value, each as a number of variable length whose digit thresholds adapt() retunes after
 * every insertion. An empty optional means 32-bit overflow.
 */
#include "platform/PunyCode.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <limits>

namespace PunyCode {

namespace {

constexpr uint32_t kBase = 36;
constexpr uint32_t kTMin = 1;
constexpr uint32_t kTMax = 26;
constexpr uint32_t kSkew = 38;
constexpr uint32_t kDamp = 700;
constexpr uint32_t kInitialBias = 72;
constexpr uint32_t kInitialN = 128;
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

char digit(uint32_t d)
{
    return d < 26 ? char('a' + d) : char('0' + (d - 26));
}

// Scales the last delta down, much harder for the first one, then divides by 35 until at most 455
// is left, so that the next number tends to need few digits.
uint32_t adapt(uint32_t delta, uint32_t points, bool first)
{
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

} // namespace

std::optional<QString> EncodeLabel(const QString& label)
{
    const QList<uint> input = label.toUcs4();
    QString out;
    for (uint c : input)
        if (c < 0x80)
            out += QChar(char16_t(c));
    const uint32_t basic = uint32_t(out.size());
    uint32_t handled = basic;
    if (basic > 0)
        out += u'-';

    uint32_t n = kInitialN;
    uint32_t delta = 0;
    uint32_t bias = kInitialBias;
    const uint32_t length = uint32_t(input.size());
    while (handled < length) {
        uint32_t m = kMax;
        for (uint c : input)
            if (c >= n && c < m)
                m = c;
        // Dividing here finds the overflow before the multiplication below can wrap.
        if (m - n > (kMax - delta) / (handled + 1))
            return std::nullopt;
        delta += (m - n) * (handled + 1);
        n = m;
        for (uint c : input) {
            if (c < n && ++delta == 0)
                return std::nullopt;
            if (c != n)
                continue;
            // For "bücher" delta is 124 * 6 + 1 = 745, which gives the digits 10, 21 and 0, so the
            // label becomes "bcher-kva".
            uint32_t q = delta;
            for (uint32_t k = kBase;; k += kBase) {
                const uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
                if (q < t)
                    break;
                out += QLatin1Char(digit(t + (q - t) % (kBase - t)));
                q = (q - t) / (kBase - t);
            }
            out += QLatin1Char(digit(q));
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

QString HostToPunycode(const QString& host)
{
    QStringList labels = host.split(u'.');
    for (QString& label : labels) {
        const bool ascii =
            std::all_of(label.cbegin(), label.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii)
            continue;
        if (const auto encoded = EncodeLabel(label))
            label = QStringLiteral("xn--") + *encoded;
    }
    return labels.join(u'.');
}

} // namespace PunyCode
