#pragma once
#include "support/FakeHttpService.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <mutex>

namespace testsupport {

// A fake of the operator's True API on a FakeHttpService, with the sign-in
// exchange done for real: auth/key issues a uuid and a random text, and auth/cert
// and simpleSignIn issue a token only for an attached CMS signature that verifies
// and whose content is exactly the text issued for that uuid (each uuid once).
// Requests with "Authorization: Bearer <token>" are accepted only for tokens it
// issued. Routes:
//   GET  /api/v3/true-api/auth/key                     {"uuid","data"}
//   POST /api/v3/auth/cert/                            {"token","mchdUser"[,"organisations"]}
//   POST /api/v3/true-api/auth/simpleSignIn            {"token"}
//   GET  /api/v4/true-api/edo/inn/<inn>                {"id"} of the participant's EDO lite box
//   GET  /api/v3/true-api/elk/product-groups/balance[/all]  {"contractId","balance"}
//   POST /api/v3/true-api/elk/crm-api/prequests        {} for a body with contractId, sendto, amount;
//                                                     400 for another account than the balance's
// and the document and code routes of FakeOperatorCodes.h.
// A test adds routes of its own through http(), or replaces these.
class FakeOperator
{
public:
    // 0: any free port of 127.0.0.1.
    explicit FakeOperator(int port = 0);

    FakeHttpService& http() { return m_http; }
    QString baseUrl() const { return m_http.baseUrl(); }

    // Answers of the sign-in (all thread-safe; handlers run on the server's threads).
    // Without auth/cert the route answers 404 and the client falls back to simpleSignIn.
    void setAuthCert(bool available);
    // auth/cert answers "mchdUser": true with these organisations (name, INN).
    void setOrganisations(const QList<QPair<QString, QString>>& organisations);
    // simpleSignIn without "inn" is refused with "Укажите в запросе inn".
    void setRequireInn(bool require);

    QStringList issuedTokens() const;
    // Issues a token without the sign-in exchange, for tests of the requests that use one.
    QString issueToken();
    // The "inn" member of the last accepted sign-in, empty without one.
    QString lastSignInInn() const;
    // The INN of the certificate of the last accepted sign-in (signerInn), empty
    // without one.
    QString lastSignerInn() const;
    // Reasons of the refused sign-ins, in order.
    QStringList refusals() const;

    // A signed document the fake took: its bytes as decoded from "product_document",
    // its "type" and the product group of the query ("pg").
    struct TakenDocument
    {
        QByteArray document;
        QString type;
        QString group;
        QString id;
    };
    QList<TakenDocument> takenDocuments() const;
    void recordDocument(const TakenDocument& taken);

    // Codes of these GTINs (14 digits) are set codes to cises/info (setCisInfo).
    void setSetGtins(const QStringList& gtins);
    bool isSetGtin(const QString& gtin) const;

    void setEdoId(const QString& inn, const QString& id);
    void setBalance(const QString& contractId, qint64 kopecks);

    // True when signature (Base64 DER CMS) is an attached signature that verifies and
    // holds exactly `content`.
    static bool verifyAttached(const QByteArray& base64, const QByteArray& content);

private:
    FakeResponse signIn(const RecordedRequest& request, bool authCert);
    bool authorised(const RecordedRequest& request) const;

    FakeHttpService m_http;
    mutable std::mutex m_mutex;
    QMap<QString, QByteArray> m_issued; // uuid -> data not yet used
    QStringList m_tokens;
    QStringList m_refusals;
    QString m_lastInn;
    QString m_lastSignerInn;
    bool m_authCert = true;
    bool m_requireInn = false;
    QList<QPair<QString, QString>> m_organisations;
    QMap<QString, QString> m_edoIds;
    QStringList m_setGtins;
    QList<TakenDocument> m_taken;
    QString m_contractId = QStringLiteral("1000000001");
    qint64 m_balance = 0;
};

} // namespace testsupport
