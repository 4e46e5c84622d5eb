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
    // The queries received with the right token, in order, and their bodies as sent.
    QStringList queries() const;
    QList<QByteArray> bodies() const;

    // An address answer naming one FIAS id.
    static QByteArray addressAnswer(const QString& fiasId, const QString& address);

    // The element texts of a suggestion, by their path below the suggestions element
    // ("data/name/full_with_opf"); an empty text leaves the element out.
    using Fields = QList<QPair<QString, QString>>;
    // An answer of one suggestion with these fields, followed by a second suggestion
    // whose fields all read "second" (which a reader must not take).
    static QByteArray answerOf(const Fields& fields);
    // A party: an organisation (10-digit INN, director's name) or an entrepreneur
    // (12-digit INN, fio), with a full address, coordinates and a state.
    static Fields organisation(const QString& name, const QString& director, const QString& status);
    static Fields entrepreneur(const QString& surname, const QString& name, const QString& patronymic);

    // Sample parties and addresses of the standalone fake: an organisation
    // "7707083893", an entrepreneur "500100732259", the marketplace OZON "7704217370",
    // and the address "г Москва, ул Тверская, д 1" with the FIAS id sampleFiasId().
    void addSamples();
    static QString sampleFiasId() { return QStringLiteral("5f9f4f6c-2c33-4f4e-9d3a-1b2c3d4e5f60"); }

private:
    FakeResponse answer(const RecordedRequest& r, bool address);

    QString m_token;
    mutable std::mutex m_mutex;
    QMap<QString, QByteArray> m_addresses;
    QMap<QString, QByteArray> m_parties;
    QStringList m_queries;
    QList<QByteArray> m_bodies;
};

} // namespace testsupport
