#pragma once
#include "support/FakeHttpService.h"

#include <QString>

#include <mutex>

namespace testsupport {

// A fake of the medical-device registry's data service, added to a FakeHttpService.
// Route: GET /port/rest/data?userKey=…&identifier=…&filters=Registration_number|<n>|EXACT
// with the user key and data set set here (others are refused with 403 and a
// resultText). The certificate "РЗН 2019/8641" lists three models; "РЗН 2020/1" has a
// total of 2 and no list; "СБОЙ" answers 500 with a resultText; any other is not found.
class FakeMedRegistry
{
public:
    FakeMedRegistry(FakeHttpService& http, const QString& userKey);

    static QString threeModels() { return QStringLiteral("РЗН 2019/8641"); }
    static QString emptyList() { return QStringLiteral("РЗН 2020/1"); }
    static QString failing() { return QStringLiteral("СБОЙ"); }
    // The model of the three at a position from 1.
    static QString model(int position);
    // The filters value of the requests received, as decoded.
    QStringList filters() const;

private:
    FakeHttpService& m_http;
    QString m_key;
    mutable std::mutex m_mutex;
    QStringList m_filters;
};

} // namespace testsupport
