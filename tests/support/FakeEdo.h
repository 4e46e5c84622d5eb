#pragma once
#include "support/FakeOperator.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace testsupport {

// The operator's EDO lite documents on the fake operator's True API:
//   GET /api/v3/true-api/elk/outgoing-documents/<id>/content   the document's bytes as
//       held (a UPD in windows-1251), "application/xml"; 404 for an unknown id
// Every route asks for a token the fake operator issued.
class FakeEdo
{
public:
    explicit FakeEdo(FakeOperator& op);

    // An outgoing document held under `id`.
    void addOutgoing(const QString& id, const QByteArray& content);

    // The sample outgoing UPD (an OZON document of two lines with codes) under this id.
    static QString sampleOutgoingId() { return QStringLiteral("4b0e6c1c-1d3e-4f53-9a8d-0a5d7e1f2c01"); }
    void addSamples();

private:
    struct Data
    {
        std::mutex mutex;
        QHash<QString, QByteArray> outgoing;
    };
    std::shared_ptr<Data> m_data = std::make_shared<Data>();
};

} // namespace testsupport
