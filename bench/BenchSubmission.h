#pragma once
#include "platform/CertificateStore.h"
#include "support/FakeHttpService.h"
#include "support/ThrowawaySigner.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace bench {

// A fresh home folder (made the program's home) whose settings point the operator at
// a fake that takes every document, with a throwaway signing certificate installed.
class SubmissionHome
{
public:
    SubmissionHome()
    {
        qputenv("TEXTORIAN_HOME", m_home.path().toLocal8Bit());
        m_fake.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/lk/documents/create"),
                  [](const testsupport::RecordedRequest&) {
                      testsupport::FakeResponse ok;
                      ok.status = 201;
                      ok.contentType = QStringLiteral("text/plain");
                      ok.body = "00000000-0000-0000-0000-000000000001";
                      return ok;
                  });
        QFile ini(m_home.filePath(QStringLiteral("Textorian.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Hosts]\r\nTrueApi=" + m_fake.baseUrl().toLatin1() + "\r\n");
        ini.close();
        m_signer.installInto(m_home.filePath(QStringLiteral("Certificates")));
        m_store.emplace(m_home.filePath(QStringLiteral("Certificates")));
    }

    QString filePath(const QString& name) const { return m_home.filePath(name); }
    // The fake operator, for the routes a benchmark adds.
    testsupport::FakeHttpService& fake() { return m_fake; }

    // The installed certificate; null (with the reason printed) when there is none.
    const platform::Certificate* certificate() const
    {
        if (m_store->certificates().isEmpty()) {
            std::printf("  no certificate: %s\n", qPrintable(m_signer.error()));
            return nullptr;
        }
        return &m_store->certificates().first();
    }

private:
    QTemporaryDir m_home;
    testsupport::FakeHttpService m_fake;
    testsupport::ThrowawaySigner m_signer{m_home.filePath(QStringLiteral("keys"))};
    std::optional<platform::CertificateStore> m_store;
};

} // namespace bench
