/*
 * Prepares a run that asks for information on codes. The constructor takes over the environment
 * variable, then registers the fake's route, then writes the fake's address into the settings, so
 * an object has to exist before the measured code looks up its home or host.
 */
#pragma once
#include "common/ExchangeLog.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperatorCodes.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace bench {

// A fresh home folder, made the program's home while the object lives, whose settings
// point the operator at a fake answering every code's information at once; the
// exchange log is off.
class CisInfoHome
{
public:
    CisInfoHome() : m_oldHome(qgetenv("TEXTORIAN_HOME"))
    {
        qputenv("TEXTORIAN_HOME", m_home.path().toLocal8Bit());
        SUZ_Unit::setLogEnabled(false);
        m_fake.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
                  [](const testsupport::RecordedRequest& r) {
                      nlohmann::ordered_json answer = nlohmann::ordered_json::array();
                      // The request body is a JSON array of code strings. The answer holds one
                      // entry per code in the same order, repeats included, and an empty array is
                      // answered with an empty array.
                      for (const auto& c : nlohmann::json::parse(r.body.toStdString()))
                          answer.push_back(
                              testsupport::defaultCisInfo(QString::fromStdString(c.get<std::string>())));
                      return testsupport::FakeResponse::json(answer);
                  });
        QFile ini(m_home.filePath(QStringLiteral("Textorian.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Hosts]\r\nTrueApi=" + m_fake.baseUrl().toLatin1() + "\r\n");
    }
    ~CisInfoHome()
    {
        // Null means the variable was not set at all, so it is removed again; one that was set but
        // empty is put back empty.
        if (m_oldHome.isNull())
            qunsetenv("TEXTORIAN_HOME");
        else
            qputenv("TEXTORIAN_HOME", m_oldHome);
    }
    CisInfoHome(const CisInfoHome&) = delete;
    CisInfoHome& operator=(const CisInfoHome&) = delete;

    QString filePath(const QString& name) const { return m_home.filePath(name); }
    testsupport::FakeHttpService& fake() { return m_fake; }

private:
    QByteArray m_oldHome;
    QTemporaryDir m_home;
    testsupport::FakeHttpService m_fake;
};

} // namespace bench
