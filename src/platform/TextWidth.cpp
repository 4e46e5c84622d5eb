#include "platform/TextWidth.h"

#include "platform/Parallel.h"

#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

int widestOf(const QStringList& texts, qsizetype from, qsizetype to, const QFontMetrics& metrics)
{
    // Grids repeat most of their values (sizes, statuses, dates): each text once.
    QHash<QString, int> measured;
    int widest = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QString& text = texts[i];
        if (text.isEmpty())
            continue;
        auto it = measured.constFind(text);
        if (it == measured.constEnd())
            it = measured.insert(text, metrics.horizontalAdvance(text));
        widest = std::max(widest, *it);
    }
    return widest;
}

// The widest measured advance; long lists in shares on every core.
int widestMeasured(const QStringList& texts, const QFont& font)
{
    // Below this many texts the threads cost more than they save.
    constexpr qsizetype kShare = 2048;
    const qsizetype n = texts.size();
    if (n <= kShare)
        return widestOf(texts, 0, n, QFontMetrics(font));
    const int shares = int(std::min<qsizetype>((n + kShare - 1) / kShare, QThread::idealThreadCount()));
    // Each thread builds its own font from the description: a font shared across
    // threads would load its engine from all of them.
    const QString description = font.toString();
    std::vector<int> widest(size_t(shares), 0);
    parallelFor(shares, [&](int s) {
        QFont own;
        own.fromString(description);
        const qsizetype from = n * s / shares, to = n * (s + 1) / shares;
        widest[size_t(s)] = widestOf(texts, from, to, QFontMetrics(own));
    });
    return *std::max_element(widest.begin(), widest.end());
}

} // namespace

int widestAdvance(const QStringList& texts, const QFont& font)
{
    // Measuring a text shapes it, a few microseconds each and serialised across
    // threads in the font engine. The sum of a text's character advances (Latin and
    // Cyrillic, read letter by letter) comes within kerning of its measured width, so
    // only the texts whose sum comes near the widest are measured, each once. A text
    // of any other script is always measured.
    const QFontMetrics metrics(font);
    constexpr char16_t kTable = 0x530;
    std::vector<int> advance(kTable, -1);
    const auto estimate = [&](const QString& text) {
        int sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= kTable)
                return -1;
            int& a = advance[u];
            if (a < 0)
                a = metrics.horizontalAdvance(ch);
            sum += a;
        }
        return sum;
    };
    std::vector<int> sums(size_t(texts.size()), 0);
    int widestSum = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int sum = texts[i].isEmpty() ? 0 : estimate(texts[i]);
        sums[size_t(i)] = sum;
        widestSum = std::max(widestSum, sum);
    }
    // Kerning and shaping move a text's width by far less than a tenth plus one
    // character. Of the texts that close to the widest sum, the widest sums are
    // measured: a column of codes or numbers has thousands of them, all of about one
    // width, and kerning moves them by a pixel or two at most.
    const int near = widestSum - widestSum / 10 - metrics.maxWidth();
    constexpr size_t kMostMeasured = 256;
    std::vector<std::pair<int, qsizetype>> close;
    QStringList candidates;
    QSet<QString> seen;
    const auto take = [&](qsizetype i) {
        if (!seen.contains(texts[i])) {
            seen.insert(texts[i]);
            candidates << texts[i];
        }
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int sum = sums[size_t(i)];
        if (sum < 0)
            take(i);
        else if (sum > 0 && sum >= near)
            close.emplace_back(sum, i);
    }
    const auto widerFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (close.size() > kMostMeasured)
        std::nth_element(close.begin(), close.begin() + kMostMeasured, close.end(), widerFirst);
    for (size_t k = 0; k < std::min(close.size(), kMostMeasured); ++k)
        take(close[k].second);
    return widestMeasured(candidates, font);
}

} // namespace platform
