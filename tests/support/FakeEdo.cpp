#include "support/FakeEdo.h"

#include <QFile>

namespace testsupport {

FakeEdo::FakeEdo(FakeOperator& op)
{
    const auto data = m_data;
    op.http().on(QStringLiteral("GET"),
                 QStringLiteral("/api/v3/true-api/elk/outgoing-documents/[^/]+/content"),
                 [&op, data](const RecordedRequest& r) {
                     const QByteArray auth = r.header("Authorization");
                     if (!auth.startsWith("Bearer ") ||
                         !op.issuedTokens().contains(QString::fromLatin1(auth.mid(7)))) {
                         FakeResponse refused;
                         refused.status = 401;
                         refused.body = R"({"error_message":"Доступ запрещен"})";
                         return refused;
                     }
                     const QString id = r.path.section(u'/', -2, -2);
                     std::lock_guard lock(data->mutex);
                     FakeResponse answer;
                     if (!data->outgoing.contains(id)) {
                         answer.status = 404;
                         answer.body = R"({"error_message":"Документ не найден"})";
                         return answer;
                     }
                     answer.body = data->outgoing.value(id);
                     answer.contentType = QStringLiteral("application/xml");
                     return answer;
                 });
}

void FakeEdo::addOutgoing(const QString& id, const QByteArray& content)
{
    std::lock_guard lock(m_data->mutex);
    m_data->outgoing.insert(id, content);
}

void FakeEdo::addSamples()
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/edo/503_ozon.xml"));
    if (f.open(QIODevice::ReadOnly))
        addOutgoing(sampleOutgoingId(), f.readAll());
}

} // namespace testsupport
