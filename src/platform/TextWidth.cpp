#include "platform/TextWidth.h"

#include "platform/Parallel.h"

#include <QFontMetrics>
#include <QHash>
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

} // namespace

int widestAdvance(const QStringList& texts, const QFont& font)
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

} // namespace platform
