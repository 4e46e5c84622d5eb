#include "BenchMemory.h"
#include "common/ExchangeLog.h"
#include "documents/Introduction.h"
#include "documents/IntroductionXml.h"
#include "operator/DocSubmission.h"
#include "platform/CadesSigner.h"
#include "platform/CertificateStore.h"
#include "support/FakeHttpService.h"
#include "support/ThrowawaySigner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// Introduction into circulation: an own-production document of 150,000 codes with a
// permit document per code built, signed and posted to a fake operator; its
// introduction file; the GTINs of the permit-document table taken from 150,000 codes.
namespace bench {

namespace {

constexpr int kCodes = 150000;

void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

} // namespace

void runIntroductionBench()
{
    std::printf("introduction\n");
    QTemporaryDir home;
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    SUZ_Unit::setLogEnabled(false);

    testsupport::FakeHttpService fake;
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/lk/documents/create"),
            [](const testsupport::RecordedRequest&) {
                testsupport::FakeResponse ok;
                ok.status = 201;
                ok.contentType = QStringLiteral("text/plain");
                ok.body = "00000000-0000-0000-0000-000000000001";
                return ok;
            });
    QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nTrueApi=" + fake.baseUrl().toLatin1() + "\r\n");
    ini.close();
    testsupport::ThrowawaySigner signer(home.filePath(QStringLiteral("keys")));
    signer.installInto(home.filePath(QStringLiteral("Certificates")));
    const platform::CertificateStore store(home.filePath(QStringLiteral("Certificates")));
    if (store.certificates().isEmpty()) {
        std::printf("  no certificate: %s\n", qPrintable(signer.error()));
        return;
    }
    const platform::Certificate& certificate = store.certificates().first();

    std::vector<Introduction::Row> rows;
    rows.reserve(kCodes);
    QStringList codes;
    for (int i = 0; i < kCodes; ++i) {
        const QString gtin = QStringLiteral("046012345") + QString::number(i % 500).rightJustified(5, u'0');
        const QString code =
            QStringLiteral("01") + gtin + QStringLiteral("21") + QString::number(i).rightJustified(13, u'0');
        codes << code;
        rows.push_back({code, QStringLiteral("6204430000"), QStringLiteral("Сертификат соответствия"),
                        QStringLiteral("ЕАЭС RU С-RU.АБ12.В.00123/24"), QStringLiteral("05.03.2024")});
    }
    Introduction::Fields f;
    f.kind = Introduction::kRF;
    f.inn = QStringLiteral("7707083893");
    f.dateVvod = QDate::currentDate();
    f.sertFromCards = true;
    f.tnvedFromCards = true;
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
    const QByteArray file = IntroductionXml::introductionFile(f, rows, QDate::currentDate());
    report("its introduction file", watch, "   (target < 1000 ms)");
    if (file.isEmpty())
        std::printf("  no file\n");

    watch.restart();
    const QStringList gtins = Introduction::rdGtins(codes, f.inn);
    report("permit-table GTINs of 150,000 codes", watch, "   (target < 300 ms)");
    if (gtins.size() != 500)
        std::printf("  %lld GTINs instead of 500\n", static_cast<long long>(gtins.size()));
}

} // namespace bench
