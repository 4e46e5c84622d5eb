/*
 * Times one document through its whole outgoing path and reports the peak memory beside the time.
 * The fake keeps what is uploaded and serves it back, so the bytes that get signed are the ones
 * that made the round trip. Success needs the fetched bytes to equal the built ones, a non-empty
 * signature and an accepted post; otherwise the final line is marked FAILED. The stage figures
 * come from one running clock and therefore add up rather than stand alone.
 */
#include "BenchMemory.h"
#include "BenchSubmission.h"
#include "common/ExchangeLog.h"
#include "edo/UpdSend.h"
#include "edo/UpdWriter503.h"
#include "platform/CadesSigner.h"

#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <mutex>

// Sending an outgoing UPD of 100,000 codes: the 5.03 document built, uploaded to a fake
// EDO lite as form data, fetched back, signed (detached) and its signature posted.
namespace bench {

void runUpdSendBench()
{
    std::printf("updsend\n");
    SubmissionHome home;
    SUZ_Unit::setLogEnabled(false);
    const platform::Certificate* signing = home.certificate();
    // Without a certificate there is nothing to sign with, so the run ends after the heading with
    // no figures.
    if (!signing)
        return;
    struct Held
    {
        std::mutex mutex;
        QByteArray document;
    };
    // The upload and content handlers each hold a copy of this pointer, which keeps the stored
    // document alive for as long as either handler exists. The mutex guards it between the two.
    auto held = std::make_shared<Held>();
    const QString base = QStringLiteral("/api/v3/true-api/edo/outgoing-documents");
    home.fake().on(QStringLiteral("POST"), base, [held](const testsupport::RecordedRequest& r) {
        std::lock_guard lock(held->mutex);
        // The document starts right after the blank line that ends the part's headers; the 4 skips
        // that CR LF CR LF itself.
        const qsizetype start = r.body.indexOf("\r\n\r\n") + 4;
        // Also drops the 45 bytes that follow the document in the form data. If that tail had
        // another length, the stored bytes would differ from the sent ones and the comparison
        // after the fetch would fail the run.
        held->document = r.body.mid(start, r.body.size() - start - 45);
        return testsupport::FakeResponse::json({{"id", "bench-1"}}, 201);
    });
    home.fake().on(QStringLiteral("GET"),
                   QStringLiteral("/api/v3/true-api/elk/outgoing-documents/bench-1/content"),
                   [held](const testsupport::RecordedRequest&) {
                       std::lock_guard lock(held->mutex);
                       testsupport::FakeResponse answer;
                       answer.body = held->document;
                       answer.contentType = QStringLiteral("application/xml");
                       return answer;
                   });
    home.fake().on(QStringLiteral("POST"), base + QStringLiteral("/bench-1/signature"),
                   [](const testsupport::RecordedRequest&) {
                       testsupport::FakeResponse answer;
                       answer.status = 201;
                       answer.body = "{}";
                       return answer;
                   });

    UpdCodeList codes;
    UpdDocument doc;
    // Only the address is stored, so the list may be filled later in the loop, but it must be
    // complete before the document is built and must outlive doc.
    doc.codes = &codes;
    doc.cbFormatSF = 1;
    doc.dpDateSF = QDate(2026, 3, 5);
    doc.edEdo = QStringLiteral("2LT-seller");
    doc.edEdoB = QStringLiteral("2LT-buyer");
    doc.seller.inn = QStringLiteral("7707083893");
    doc.seller.name = QStringLiteral("ООО \"Ромашка\"");
    doc.buyer.inn = QStringLiteral("7736207543");
    doc.buyer.name = QStringLiteral("АО \"Покупатель\"");
    doc.buyer.addressAsLine = true;
    doc.seller.addressAsLine = true;
    // Each line stands for 100 pieces at 100,00, hence the cost of 10000,00, and the inner loop
    // adds the 100 codes that match its count. Serials restart at 0 on each line; the codes still
    // differ because the GTIN does.
    for (int l = 0; l < 1000; ++l) {
        const QString gtin = QString::number(4600000000000LL + l).rightJustified(14, u'0');
        UpdLine line;
        line[colNom] = QString::number(l + 1);
        line[colGtin] = gtin;
        line[colName] = QStringLiteral("Товар %1").arg(l);
        line[colQty] = QStringLiteral("100,000");
        line[colUnit] = QStringLiteral("шт");
        line[colPrice] = QStringLiteral("100,00");
        line[colCost] = line[colTotal] = QStringLiteral("10000,00");
        line[colRate] = QStringLiteral("без НДС");
        line[colVat] = QStringLiteral("0,00");
        line[colKiz] = QStringLiteral("100");
        doc.lines.push_back(line);
        for (int c = 0; c < 100; ++c)
            codes.rows.push_back({QStringLiteral("01") + gtin + QStringLiteral("21") +
                                      QString::number(c).rightJustified(13, u'x'),
                                  line[colName]});
    }

    // Reset after the test data is made, so the peak reported at the end covers the run itself,
    // with the lines and codes already in memory.
    resetPeak();
    QElapsedTimer watch;
    watch.start();
    bool ok = false;
    {
        const UpdResult result = EDO_OUT::TextXmlEdo503(doc);
        const QByteArray bytes = EDO_OUT::UpdBytes(result.text);
        std::printf("  %-48s %8lld ms, %lld bytes\n", "  of which built",
                    static_cast<long long>(watch.elapsed()), static_cast<long long>(bytes.size()));
        const QString id = EDO_OUT::PostOutgoingEDO(bytes, result.fileName, QStringLiteral("token"));
        const QByteArray fetched = EDO_OUT::GetOutgoingContentEDO(id, QStringLiteral("token"));
        std::printf("  %-48s %8lld ms\n", "  of which uploaded and fetched",
                    static_cast<long long>(watch.elapsed()));
        // Signs the fetched copy, not the local bytes; the check below ties the two together.
        const QString signature = platform::signCades(*signing, fetched, true);
        QString message;
        // The order matters: a mismatch or an empty signature stops the chain before anything is
        // posted.
        ok = fetched == bytes && !signature.isEmpty() &&
             EDO_OUT::PostOutgoingSignature(id, signature, QStringLiteral("token"), message);
    }
    std::printf("  %-48s %8lld ms%s   (target < 3000 ms)\n", "100,000 codes built, uploaded, signed, sent",
                static_cast<long long>(watch.elapsed()), ok ? "" : " (FAILED)");
    std::printf("  %-48s %8ld MB   (target < 300 MB)\n", "peak resident size", statusKb("VmHWM") / 1024);
}

} // namespace bench
