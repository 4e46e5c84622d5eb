/*
 * Answers two POST routes of a fake HTTP service from two maps keyed by the query text, one for
 * addresses and one for parties. Both routes end in one handler, which checks the token, takes the
 * query out of the XML body, records it and looks up the reply. Tests fill the maps with raw XML
 * or with XML built from path and text pairs. One mutex guards the maps and the records, so
 * answers can be set while requests are served.
 */
#include "support/FakeSuggestions.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace testsupport {

namespace {

// Looks only at the first child of the root: "<req><query>x</query></req>" gives "x", while a req
// with another element ahead of query gives a null string. The caller records and looks up that
// null string like any other query.
QString queryOf(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    // The order of the tests matters: each readNextStartElement() moves the reader one level down,
    // and readElementText() needs it to stand on the start of query.
    if (xml.readNextStartElement() && xml.name() == QStringLiteral("req") && xml.readNextStartElement() &&
        xml.name() == QStringLiteral("query"))
        return xml.readElementText();
    return {};
}

} // namespace

// The handlers keep a pointer to this object, so it must outlive the last request the service
// passes to them.
FakeSuggestions::FakeSuggestions(FakeHttpService& http, const QString& token) : m_token(token)
{
    http.on(QStringLiteral("POST"), QStringLiteral("/suggestions/api/4_1/rs/suggest/address"),
            [this](const RecordedRequest& r) { return answer(r, true); });
    http.on(QStringLiteral("POST"), QStringLiteral("/suggestions/api/4_1/rs/findById/party"),
            [this](const RecordedRequest& r) { return answer(r, false); });
}

FakeResponse FakeSuggestions::answer(const RecordedRequest& r, bool address)
{
    FakeResponse out;
    out.contentType = QStringLiteral("application/xml");
    // The header must match to the byte, with one space after "Token". The refusal returns before
    // the recording below, so a refused request never shows up in queries() or bodies().
    if (r.header("Authorization") != "Token " + m_token.toUtf8()) {
        out.status = 403;
        out.body = "<error>Forbidden</error>";
        return out;
    }
    const QString query = queryOf(r.body);
    std::lock_guard lock(m_mutex);
    // Both lists grow under one lock, so the same index in each belongs to the same request.
    // queries() and bodies() lock separately, however, and a request arriving between the two
    // calls appears only in the later one.
    m_queries << query;
    m_bodies << r.body;
    // A reference is enough, since the lock is held until the reply has been copied out.
    const QMap<QString, QByteArray>& answers = address ? m_addresses : m_parties;
    out.body = answers.value(query, QByteArrayLiteral("<SuggestResponse/>"));
    return out;
}

// A second call with the same query replaces the earlier answer. The lookup is by exact text, so
// case and spaces count.
void FakeSuggestions::setAddress(const QString& query, const QByteArray& answer)
{
    std::lock_guard lock(m_mutex);
    m_addresses.insert(query, answer);
}

void FakeSuggestions::setParty(const QString& inn, const QByteArray& answer)
{
    std::lock_guard lock(m_mutex);
    m_parties.insert(inn, answer);
}

// Returns a copy taken under the lock, which later requests do not change.
QStringList FakeSuggestions::queries() const
{
    std::lock_guard lock(m_mutex);
    return m_queries;
}

QList<QByteArray> FakeSuggestions::bodies() const
{
    std::lock_guard lock(m_mutex);
    return m_bodies;
}

namespace {

// Writes the fields as nested elements: consecutive fields sharing a path prefix share
// its elements.
void writeFields(QXmlStreamWriter& xml, const FakeSuggestions::Fields& fields)
{
    // The names of the elements now open below the caller's element, outermost first; the leaf is
    // never among them. After "data/management/name" it holds data and management. For
    // "data/name/full_with_opf" the common part is then 1, so management is closed, data stays
    // open and name is opened.
    QStringList open;
    for (const auto& [path, value] : fields) {
        // Skipped before the path is looked at, so an empty text does not open its parent elements
        // either.
        if (value.isEmpty())
            continue;
        QStringList parts = path.split(u'/');
        // Taking the leaf off leaves only the parents in parts; a path without a slash has none
        // and is written straight into the caller's element.
        const QString leaf = parts.takeLast();
        qsizetype common = 0;
        while (common < open.size() && common < parts.size() && open[common] == parts[common])
            ++common;
        while (open.size() > common) {
            xml.writeEndElement();
            open.removeLast();
        }
        for (qsizetype i = common; i < parts.size(); ++i) {
            xml.writeStartElement(parts[i]);
            open << parts[i];
        }
        xml.writeTextElement(leaf, value);
    }
    // Leaves the writer at the depth it came in with, so that the caller's writeEndElement()
    // closes its own element.
    while (!open.isEmpty()) {
        xml.writeEndElement();
        open.removeLast();
    }
}

} // namespace

QByteArray FakeSuggestions::answerOf(const Fields& fields)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("SuggestResponse"));
    xml.writeStartElement(QStringLiteral("suggestions"));
    writeFields(xml, fields);
    xml.writeEndElement();
    // Same paths, other texts. A field that is empty in the first suggestion still reads "second"
    // here, so a reader that searches past the first suggestion for a missing element is caught.
    Fields second;
    for (const auto& [path, value] : fields)
        second.append({path, QStringLiteral("second")});
    xml.writeStartElement(QStringLiteral("suggestions"));
    writeFields(xml, second);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

namespace {

// Rows with a common prefix stand next to each other, because writeFields() merges only
// neighbours; a row moved away from its group would open a second address element.
FakeSuggestions::Fields address()
{
    return {{QStringLiteral("data/address/unrestricted_value"),
             QStringLiteral("101000, г Москва, ул Тверская, д 1, кв 5")},
            {QStringLiteral("data/address/data/postal_code"), QStringLiteral("101000")},
            {QStringLiteral("data/address/data/country"), QStringLiteral("Россия")},
            {QStringLiteral("data/address/data/region_kladr_id"), QStringLiteral("7700000000000")},
            {QStringLiteral("data/address/data/region_with_type"), QStringLiteral("г Москва")},
            {QStringLiteral("data/address/data/city"), QStringLiteral("Москва")},
            {QStringLiteral("data/address/data/street"), QStringLiteral("Тверская")},
            {QStringLiteral("data/address/data/house"), QStringLiteral("1")},
            {QStringLiteral("data/address/data/block"), QStringLiteral("2")},
            {QStringLiteral("data/address/data/flat"), QStringLiteral("5")},
            {QStringLiteral("data/address/data/geo_lat"), QStringLiteral("55.7575")},
            {QStringLiteral("data/address/data/geo_lon"), QStringLiteral("37.6135")}};
}

} // namespace

// The KPP and OGRN are the same for every organisation. An empty director leaves out the whole
// management element, not just the name in it.
FakeSuggestions::Fields FakeSuggestions::organisation(const QString& name, const QString& director,
                                                      const QString& status)
{
    Fields f{{QStringLiteral("data/kpp"), QStringLiteral("770701001")},
             {QStringLiteral("data/management/name"), director},
             {QStringLiteral("data/name/full_with_opf"), name},
             {QStringLiteral("data/ogrn"), QStringLiteral("1027700132195")}};
    f << address();
    // Coming after the address rows, this closes address but not data, so the party keeps a single
    // data element.
    f.append({QStringLiteral("data/state/status"), status});
    return f;
}

// Has neither a KPP nor a management element, unlike organisation(). The full name is put together
// from the same three parts as the fio fields, so the two agree.
FakeSuggestions::Fields FakeSuggestions::entrepreneur(const QString& surname, const QString& name,
                                                      const QString& patronymic)
{
    Fields f{{QStringLiteral("data/fio/surname"), surname},
             {QStringLiteral("data/fio/name"), name},
             {QStringLiteral("data/fio/patronymic"), patronymic},
             {QStringLiteral("data/name/full_with_opf"),
              QStringLiteral("Индивидуальный предприниматель ") + surname + u' ' + name + u' ' + patronymic},
             {QStringLiteral("data/ogrn"), QStringLiteral("304500116000157")}};
    f << address();
    f.append({QStringLiteral("data/state/status"), QStringLiteral("ACTIVE")});
    return f;
}

// Stores through setParty() and setAddress(), which take the mutex themselves, so it must not be
// called with the mutex held.
void FakeSuggestions::addSamples()
{
    setParty(QStringLiteral("7707083893"),
             answerOf(organisation(QStringLiteral("ПУБЛИЧНОЕ АКЦИОНЕРНОЕ ОБЩЕСТВО \"СБЕРБАНК РОССИИ\""),
                                   QStringLiteral("Греф Герман Оскарович"), QStringLiteral("ACTIVE"))));
    setParty(
        QStringLiteral("500100732259"),
        answerOf(entrepreneur(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"))));
    setParty(
        QStringLiteral("7704217370"),
        answerOf(organisation(QStringLiteral("ОБЩЕСТВО С ОГРАНИЧЕННОЙ ОТВЕТСТВЕННОСТЬЮ \"ИНТЕРНЕТ РЕШЕНИЯ\""),
                              QStringLiteral("Директор Озон"), QStringLiteral("ACTIVE"))));
    Fields parts;
    // An address suggestion has its parts directly under data, so the 18 characters of
    // "data/address/data/" are replaced by "data/": "data/address/data/city" becomes "data/city".
    // The unrestricted_value row lacks that prefix and drops out.
    for (const auto& [path, value] : address())
        if (path.startsWith(QStringLiteral("data/address/data/")))
            parts.append({QStringLiteral("data/") + path.mid(18), value});
    // A place of activity is registered by the FIAS id of its address.
    parts.append({QStringLiteral("data/fias_id"), sampleFiasId()});
    setAddress(QStringLiteral("г Москва, ул Тверская, д 1"), answerOf(parts));
}

// The address is escaped, so an ampersand or a quote in it keeps the XML well-formed; fiasId goes
// in as it stands and must hold no markup. The second suggestion carries a different id, which
// shows up a reader that does not take the first.
QByteArray FakeSuggestions::addressAnswer(const QString& fiasId, const QString& address)
{
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SuggestResponse><suggestions><value>") +
            address.toHtmlEscaped() +
            QStringLiteral("</value><data><postal_code>101000</postal_code><fias_id>") + fiasId +
            QStringLiteral("</fias_id></data></suggestions><suggestions><data><fias_id>") +
            QStringLiteral(
                "00000000-0000-0000-0000-000000000000</fias_id></data></suggestions></SuggestResponse>"))
        .toUtf8();
}

} // namespace testsupport
