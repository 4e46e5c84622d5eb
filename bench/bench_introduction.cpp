#include "BenchMemory.h"
#include "BenchSubmission.h"
#include "common/ExchangeLog.h"
#include "documents/Introduction.h"
#include "documents/IntroductionXml.h"
#include "operator/DocSubmission.h"
#include "platform/AtomicFile.h"
#include "platform/CadesSigner.h"
#include "platform/Memory.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>

// Introduction into circulation: an own-production document of 150,000 codes with a
// permit document per code built, signed and posted to a fake operator; its
// introduction file; the GTINs of the permit-document table taken from 150,000 codes.
namespace bench {

namespace {

// The introduction file of the rows written to a file as the window saves it; its size
// (0: not written).
qint64 saveIntroductionFile(const Introduction::Fields& f, std::vector<Introduction::Row>& rows)
{
    const QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("introduction.xml"));
    if (!platform::writeUserFileWith(name, [&](QIODevice& to) {
            return IntroductionXml::writeIntroductionFile(to, f, rows, QDate::currentDate());
        }))
        return 0;
    return QFileInfo(name).size();
}

constexpr int kCodes = 150000;

void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

} // namespace

namespace {

std::vector<Introduction::Row> makeRows(int count, QStringList* codes = nullptr)
{
    std::vector<Introduction::Row> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString gtin = QStringLiteral("046012345") + QString::number(i % 500).rightJustified(5, u'0');
        const QString code =
            QStringLiteral("01") + gtin + QStringLiteral("21") + QString::number(i).rightJustified(13, u'0');
        if (codes)
            *codes << code;
        rows.push_back({code, QStringLiteral("6204430000"), QStringLiteral("Сертификат соответствия"),
                        QStringLiteral("ЕАЭС RU С-RU.АБ12.В.00123/24"), QStringLiteral("05.03.2024")});
    }
    return rows;
}

Introduction::Fields ownProduction()
{
    Introduction::Fields f;
    f.kind = Introduction::kRF;
    f.inn = QStringLiteral("7707083893");
    f.dateVvod = QDate::currentDate();
    f.sertFromCards = true;
    f.tnvedFromCards = true;
    return f;
}

} // namespace

// The same document at three sizes, each step's time per code: a cost that grows
// faster than the codes shows as a per-code time that grows with the size. The three
// sizes run in turn three times over and each figure is the median of its three, so
// one slow run of the smallest size (a few hundred milliseconds) does not decide the
// ratio.
void runIntroductionGrowthBench()
{
    std::printf("introgrowth: microseconds per code (built, signed, wrapped, posted, whole; file), "
                "medians of 3 rounds\n");
    SubmissionHome home;
    // The operator's own handling of the document is not ours to time: the fake keeps
    // no copy of what it takes.
    home.fake().dropBodies();
    SUZ_Unit::setLogEnabled(false);
    const platform::Certificate* signing = home.certificate();
    if (!signing)
        return;
    const Introduction::Fields f = ownProduction();
    const Introduction::Clock clock{QDate::currentDate(), QDateTime::currentDateTime()};
    constexpr int kSizes[] = {75000, 150000, 300000};
    constexpr int kRounds = 3;
    constexpr int kFigures = 6; // the four steps, the whole, the file
    // figures[size][figure][round], in microseconds per code
    double figures[3][kFigures][kRounds] = {};
    const auto run = [&](int count, double* out) {
        std::vector<Introduction::Row> rows = makeRows(count);
        // Every size starts on a heap that has given back what the last one freed: a
        // document's large buffers then take fresh pages at every size, as the first
        // document of a session does, instead of the smaller sizes reusing warm ones.
        platform::releaseFreedMemory();
        QElapsedTimer watch;
        watch.start();
        qint64 last = 0;
        const auto lap = [&](int i) {
            const qint64 now = watch.nsecsElapsed();
            if (out)
                out[i] = double(now - last) / 1e3 / count;
            last = now;
        };
        {
            const QByteArray document = Shoes::JsonVvodRF(f, rows, clock);
            lap(0);
            const QString signature = platform::signCades(*signing, document, true);
            lap(1);
            const QByteArray body =
                DocSubmission::SubmissionBody(document, signature, QStringLiteral("LP_INTRODUCE_GOODS"));
            lap(2);
            const auto answer = DocSubmission::PostDocument(document, body, QStringLiteral("lp"),
                                                            QStringLiteral("token"), false);
            lap(3);
            if (answer.code != 201)
                std::printf("  the document was not taken (%d)\n", answer.code);
        }
        if (out)
            out[4] = double(watch.nsecsElapsed()) / 1e3 / count;
        watch.restart();
        const qint64 file = saveIntroductionFile(f, rows);
        if (out)
            out[5] = double(watch.nsecsElapsed()) / 1e3 / count;
        if (file == 0)
            std::printf("  no file\n");
    };
    // A small document first, untimed: the certificate, the connection and the first
    // use of each routine are not the cost of the codes.
    run(1000, nullptr);
    for (int round = 0; round < kRounds; ++round)
        for (int size = 0; size < 3; ++size) {
            double out[kFigures] = {};
            run(kSizes[size], out);
            for (int i = 0; i < kFigures; ++i)
                figures[size][i][round] = out[i];
        }
    const auto median = [](double(&v)[kRounds]) {
        double sorted[kRounds];
        std::copy(std::begin(v), std::end(v), sorted);
        std::sort(std::begin(sorted), std::end(sorted));
        return sorted[kRounds / 2];
    };
    double whole[3] = {};
    for (int size = 0; size < 3; ++size) {
        double m[kFigures];
        for (int i = 0; i < kFigures; ++i)
            m[i] = median(figures[size][i]);
        whole[size] = m[4] * kSizes[size];
        std::printf("  %6d codes: %5.2f %5.2f %5.2f %5.2f  %5.2f us/code (%6.0f ms); file %5.2f us/code\n",
                    kSizes[size], m[0], m[1], m[2], m[3], m[4], whole[size] / 1e3, m[5]);
    }
    std::printf("  300,000 codes take %.2f times the time of 75,000 (target <= 4.1, linear = 4)\n",
                whole[2] / whole[0]);
}

void runIntroductionBench()
{
    std::printf("introduction\n");
    SubmissionHome home;
    // The operator's own handling of the document is not ours to time: the fake keeps
    // no copy of what it takes.
    home.fake().dropBodies();
    SUZ_Unit::setLogEnabled(false);
    const platform::Certificate* signing = home.certificate();
    if (!signing)
        return;
    const platform::Certificate& certificate = *signing;

    QStringList codes;
    std::vector<Introduction::Row> rows = makeRows(kCodes, &codes);
    const Introduction::Fields f = ownProduction();
    const Introduction::Clock clock{QDate::currentDate(), QDateTime::currentDateTime()};

    resetPeak();
    QElapsedTimer watch;
    watch.start();
    {
        const QByteArray document = Shoes::JsonVvodRF(f, rows, clock);
        report("  of which the document built", watch, "");
        std::printf("  %-48s %8lld MB\n", "  document size", static_cast<long long>(document.size() >> 20));
        const QString signature = platform::signCades(certificate, document, true);
        report("  of which signed", watch, "");
        const QByteArray body =
            DocSubmission::SubmissionBody(document, signature, QStringLiteral("LP_INTRODUCE_GOODS"));
        report("  of which wrapped", watch, "");
        const auto answer =
            DocSubmission::PostDocument(document, body, QStringLiteral("lp"), QStringLiteral("token"), false);
        if (answer.code != 201)
            std::printf("  the document was not taken (%d)\n", answer.code);
    }
    report("150,000 codes with permits built, signed, posted", watch, "   (target < 2000 ms)");
    std::printf("  %-48s %8ld MB   (target < 400 MB)\n", "peak resident size", statusKb("VmHWM") / 1024);

    watch.restart();
    const qint64 file = saveIntroductionFile(f, rows);
    report("its introduction file saved", watch, "   (target < 1000 ms)");
    if (file == 0)
        std::printf("  no file\n");

    watch.restart();
    const QStringList gtins = Introduction::rdGtins(codes, f.inn);
    report("permit-table GTINs of 150,000 codes", watch, "   (target < 300 ms)");
    if (gtins.size() != 500)
        std::printf("  %lld GTINs instead of 500\n", static_cast<long long>(gtins.size()));
}

} // namespace bench
