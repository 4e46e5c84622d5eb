/*
 * Takes a filled grid through the price check, copies its codes and prices into rows, and makes
 * two outputs from those rows: the signed document that is posted, and the withdrawal file. Time
 * and peak memory are reported for the first, time alone for the second. A failed check or a
 * refused document only prints a line and the run goes on, so the figures mean something only when
 * no such line appears.
 */
#include "BenchMemory.h"
#include "BenchSubmission.h"
#include "common/ExchangeLog.h"
#include "documents/Withdrawal.h"
#include "operator/DocSubmission.h"
#include "platform/CadesSigner.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>

#include <cstdio>

// Withdrawal by retail sale: 150,000 codes with their prices in a grid column, the
// column's two price passes, the document built, signed and posted to a fake
// operator; the withdrawal file of the same grid.
namespace bench {

namespace {

constexpr int kCodes = 150000;

// Prints the time since the watch was last started, so the stages within one run show running
// totals, not their own shares.
void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

// The check's host: the place is given, nothing is fetched.
struct NoPlaces : Withdrawal::CheckHost
{
    // Returns an empty set of places; the check gets its place from the fias and kpp fields
    // instead.
    Places requestPlaces() override { return {}; }
};

} // namespace

void runWithdrawalBench()
{
    std::printf("withdrawal\n");
    SubmissionHome home;
    SUZ_Unit::setLogEnabled(false);
    const platform::Certificate* signing = home.certificate();
    if (!signing)
        return;
    const platform::Certificate& certificate = *signing;

    platform::StringGrid grid;
    grid.setColCount(4);
    // There is no heading row here: codes start at row 0, unlike a grid that needs one row extra.
    grid.setRowCount(kCodes);
    grid.beginUpdate();
    for (int i = 0; i < kCodes; ++i) {
        // Nine fixed digits and five counted ones make 14. The number repeats every 500 codes, so
        // each GTIN has 300 codes; code 501 gets 04601234500001.
        const QString gtin = QStringLiteral("046012345") + QString::number(i % 500).rightJustified(5, u'0');
        grid.setCells(0, i, QString::number(i + 1));
        grid.setCells(1, i,
                      QStringLiteral("01") + gtin + QStringLiteral("21") +
                          QString::number(i).rightJustified(13, u'0'));
        // Prices as people type them: with a comma or a point, one decimal or none.
        grid.setCells(3, i, QString::number(100 + i % 900) + (i % 3 == 0 ? QStringLiteral(",5") : QString()));
    }
    grid.endUpdate();

    Withdrawal::Fields f;
    f.reason = QStringLiteral("Розничная реализация");
    f.kind = QStringLiteral("Кассовый чек");
    f.kindIndex = 0;
    f.inn = QStringLiteral("7707083893");
    f.group = QStringLiteral("lp");
    f.actionDate = QDate::currentDate();
    f.docDate = QDate::currentDate();
    f.docNumber = QStringLiteral("1");
    f.tablePrice = true;
    // Must name the column filled with prices above, which is also the one read into the rows
    // below.
    f.priceColumn = 3;
    f.fias = QStringLiteral("0c5b2444-70a0-4932-980c-b4dc0d3f02b5");
    f.kpp = QStringLiteral("770701001");

    // The filled grid is already in memory at this point and so counts towards the peak.
    resetPeak();
    QElapsedTimer watch;
    watch.start();
    // Declared outside the block because the withdrawal file is built from the same rows
    // afterwards.
    std::vector<Withdrawal::Row> rows;
    {
        NoPlaces host;
        if (!Withdrawal::CheckVivod(f, grid, {}, u',', host).ok)
            std::printf("  the check failed\n");
        report("  of which both price passes", watch, "");
        rows.reserve(kCodes);
        // Copied after the check, so the rows carry the prices as the two passes left them in the
        // grid.
        for (int i = 0; i < kCodes; ++i)
            rows.push_back({grid.Cells(1, i), grid.Cells(3, i)});
        const QByteArray document = Withdrawal::JsonVivod(f, rows, {});
        report("  of which the document built", watch, "");
        // Signs the very bytes that go into the body next; rebuilding the document in between
        // would risk a signature over different content.
        const QString signature = platform::signCades(certificate, document, true);
        report("  of which signed", watch, "");
        const QByteArray body =
            DocSubmission::SubmissionBody(document, signature, QStringLiteral("LK_RECEIPT"));
        const auto answer =
            DocSubmission::PostDocument(document, body, QStringLiteral("lp"), QStringLiteral("token"), false);
        // Only 201 counts as taken; any other code is printed.
        if (answer.code != 201)
            std::printf("  the document was not taken (%d)\n", answer.code);
    }
    report("150,000 priced codes checked, built, signed, posted", watch, "   (target < 2000 ms)");
    std::printf("  %-48s %8ld MB   (target < 400 MB)\n", "peak resident size", statusKb("VmHWM") / 1024);

    // Restarted so that the file is timed alone. The peak was read before this, so the file's
    // memory is not part of it.
    watch.restart();
    const QByteArray file = Withdrawal::VivodXml(f, rows);
    report("its withdrawal file", watch, "   (target < 1000 ms)");
    if (file.isEmpty())
        std::printf("  no file\n");
}

} // namespace bench
