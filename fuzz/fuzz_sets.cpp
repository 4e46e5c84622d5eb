// The readers of sets: a set-code file as the bytes of a file, and the same bytes as
// a catalogue answer and as the operator's information on set codes. Every line
// splits into a code and a tail that give the line back (but for the separators put
// in); the compositions of an answer stay within their cap.
#include "aggregation/Sets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : Sets::setCodeLines(bytes)) {
        if (line.size() <= 23)
            __builtin_trap();
        for (const bool beer : {false, true}) {
            const PackageFiles::CodeTail split = Sets::splitLine(line, beer);
            QString joined = split.code + split.tail;
            if (joined.remove(PackageFiles::kGS) != QString(line).remove(PackageFiles::kGS))
                __builtin_trap();
        }
    }
    const QString text = QString::fromUtf8(bytes);
    if (const auto cards = Sets::readCards(text)) {
        qsizetype cells = 0;
        for (const Sets::Card& card : *cards) {
            cells += card.composition.size();
            if (card.tooLarge && !card.composition.isEmpty())
                __builtin_trap();
        }
        if (cells > Sets::kMaxComposition)
            __builtin_trap();
    }
    QList<Sets::Row> rows{{QString(), QStringLiteral("0104600000000017215aaaaaa")}};
    Sets::checkCatalogue(rows, [&text](const QString&) { return text; });
    if (rows[0].size() > Sets::kFirstUnitCol + Sets::kMaxComposition)
        __builtin_trap();
    (void)Sets::judgeSetInfo(text);
    return 0;
}
