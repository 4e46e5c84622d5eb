#pragma once
#include "support/FakeHttpService.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

namespace testsupport {

// A fake of the suggestion service, added to a FakeHttpService. Requests must carry
// "Authorization: Token <token>" with the token set here, or they are refused with 403.
// Routes (XML bodies "<req><query>…</query></req>"):
//   POST /suggestions/api/4_1/rs/suggest/address   the answer set for the query
//   POST /suggestions/api/4_1/rs/findById/party    the answer set for the INN
// A query without an answer gets "<SuggestResponse/>".
class FakeSuggestions
{
public:
    FakeSuggestions(FakeHttpService& http, const QString& token);

    void setAddress(const QString& query, const QByteArray& answer);
    void setParty(const QString& inn, const QByteArray& answer);
    // The queries received with the right token, in order.
    QStringList queries() const;

    // An address answer naming one FIAS id.
    static QByteArray addressAnswer(const QString& fiasId, const QString& address);

private:
    FakeResponse answer(const RecordedRequest& r, bool address);

    QString m_token;
    mutable std::mutex m_mutex;
    QMap<QString, QByteArray> m_addresses;
    QMap<QString, QByteArray> m_parties;
    QStringList m_queries;
};

} // namespace testsupport
