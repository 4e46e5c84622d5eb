#pragma once
#include "support/FakeOperator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace testsupport {

// The operator's EDO lite documents on the fake operator's True API, and EDO lite's own
// API on the same port (point [Hosts] EDO at the fake operator too):
//   GET  /api/v3/true-api/elk/incoming-documents?…    the incoming journal; with
//        created_from the exact empty answer when emptyInRange() is set
//   GET  /api/v3/true-api/elk/outgoing-documents?…    the outgoing journal
//   GET  /api/v3/true-api/elk/(incoming|outgoing)-documents/<id>/content   the bytes held
//   GET  /api/v3/true-api/edo/(incoming|outgoing)-documents/<id>/print     a PDF
//   GET  /api/v3/true-api/elk/(incoming|outgoing)-documents/<id>   a zip (asks for
//        "Accept:application/zip")
//   POST /api/v1/incoming-documents/<id>/events      201 {"id"}; 405 once signed
//   GET  /api/v3/true-api/edo/incoming-documents/<id>/events/<e>/content   the event's
//        content it made (windows-1251 XML)
//   POST /api/v3/true-api/edo/incoming-documents/<id>/events/<e>/signature   201 (or the
//        status set) when the base64 body is a detached signature over exactly that
//        content, 400 otherwise
//   POST /api/v3/true-api/edo/outgoing-documents    a UPD uploaded as form data: the raw
//        body kept; by the answer set, 201 {"id"} with the document held under that id,
//        400 with two "errors", a bare array of "err_message" (one of them nested JSON),
//        or a 500 that is no JSON; an accepted one heads the outgoing journal as a draft
//        (status 0) with the number, date, buyer and totals of its XML
//   POST /api/v3/true-api/edo/outgoing-documents/<id>/signature   201 (or the status set)
//        when the base64 body is a detached signature over exactly the bytes held (a
//        listed draft is then "sent", status 1), 400 with an "errors" array otherwise
// Every route asks for a token the fake operator issued.
class FakeEdo
{
public:
    explicit FakeEdo(FakeOperator& op);

    // A journal entry as the service sends it (sums in kopecks, Unix seconds).
    struct Entry
    {
        QString id;
        QString number;
        qint64 totalPrice = 0;
        qint64 totalVat = 0;
        QString partyName; // sender (incoming) or recipient (outgoing)
        QString partyInn;
        int type = 504;
        int status = 3;
        qint64 date = 0;
        qint64 created = 0;
    };
    void addIncoming(const Entry& e, const QByteArray& content = {});
    void addOutgoing(const QString& id, const QByteArray& content);
    void addOutgoingEntry(const Entry& e);
    // With a created_from the incoming journal answers exactly {"items":[],"count":0}.
    void setEmptyInRange(bool on);
    // The status of an accepted signature (201 by default).
    void setSignatureStatus(int status);

    // How the outgoing upload answers.
    enum class Upload
    {
        Created,
        TwoErrors,
        BareArray,
        NotJson
    };
    void setUploadAnswer(Upload answer);
    // The id the next accepted upload gets (then "out-<n>" again).
    void setNextUploadId(const QString& id);
    // The raw upload bodies, in order.
    QList<QByteArray> uploads() const;
    // The bytes held for an outgoing document, and the signatures accepted for one.
    QByteArray outgoing(const QString& id) const;
    QList<QByteArray> outgoingSignatures(const QString& id) const;

    // The event bodies posted and the event contents made, by event id.
    QList<QByteArray> eventBodies() const;
    QByteArray eventContent(const QString& eventId) const;
    // The signatures accepted.
    int signaturesAccepted() const;

    static QByteArray samplePdf();
    static QByteArray sampleZip();

    // The sample outgoing UPD (an OZON document of two lines with codes) under this id.
    static QString sampleOutgoingId() { return QStringLiteral("4b0e6c1c-1d3e-4f53-9a8d-0a5d7e1f2c01"); }
    // …and two incoming UPDs (UTF-8 and windows-1251) in the incoming journal.
    void addSamples();

private:
    struct Data
    {
        mutable std::mutex mutex;
        QHash<QString, QByteArray> outgoing;
        QHash<QString, QByteArray> incoming;
        QList<Entry> incomingEntries;
        QList<Entry> outgoingEntries;
        bool emptyInRange = false;
        int signatureStatus = 201;
        QList<QByteArray> eventBodies;
        QHash<QString, QByteArray> eventContents; // event id -> content
        QHash<QString, QString> eventDocs;        // event id -> document id
        QHash<QString, bool> signedDocs;
        int accepted = 0;
        Upload upload = Upload::Created;
        QString nextUploadId;
        QList<QByteArray> uploads;
        QHash<QString, QList<QByteArray>> outgoingSignatures;
    };
    std::shared_ptr<Data> m_data = std::make_shared<Data>();
};

} // namespace testsupport
