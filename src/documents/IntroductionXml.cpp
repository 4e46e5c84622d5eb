#include "documents/IntroductionXml.h"
#include "documents/XmlText.h"

#include <QBuffer>

#include <optional>

using namespace Qt::StringLiterals;
using namespace Introduction;

namespace IntroductionXml {

namespace {

const QString kShort = u"dd.MM.yyyy"_s;

// The file as it is written: UTF-8 bytes, one element per line, handed to the device
// in pieces of about kPiece bytes. The piece's buffer is reused, so a file of any
// number of codes is made in the same warm memory and never held whole.
constexpr qsizetype kPiece = 256 * 1024;

class Out
{
public:
    explicit Out(QIODevice& to) : m_to(to) { m_bytes.reserve(kPiece + 4096); }

    // Hands what was made so far to the device once it fills a piece (all of it with
    // `all`); false when the device refused it.
    bool spill(bool all = false)
    {
        if (!m_ok || (!all && m_bytes.size() < kPiece))
            return m_ok;
        m_ok = m_bytes.isEmpty() || m_to.write(m_bytes) == m_bytes.size();
        m_bytes.resize(0);
        return m_ok;
    }

    // A line of its own: the indent, the text and CR LF.
    void tag(int indent, const char* text)
    {
        m_bytes.append(indent, ' ');
        m_bytes.append(text);
        m_bytes.append("\r\n");
    }
    // "<name>value</name>" on a line, the value escaped.
    void line(int indent, const char* name, const QString& value)
    {
        m_bytes.append(indent, ' ');
        m_bytes.append('<').append(name).append('>');
        text(value);
        m_bytes.append("</").append(name).append(">\r\n");
    }
    // "<name><![CDATA[code]]></name>" on a line; CDATA cannot hold "]]>", so the code
    // is split there into two sections.
    void code(int indent, const char* name, const QString& text)
    {
        const QString code = XmlText::clean(text);
        m_bytes.append(indent, ' ');
        m_bytes.append('<').append(name).append("><![CDATA[");
        if (code.contains(u"]]>"_s))
            m_bytes.append(QString(code).replace(u"]]>"_s, u"]]]]><![CDATA[>"_s).toUtf8());
        else
            m_bytes.append(code.toUtf8());
        m_bytes.append("]]></").append(name).append(">\r\n");
    }

private:
    void text(const QString& text)
    {
        const QString value = XmlText::clean(text);
        for (const QChar ch : value)
            if (ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"') {
                m_bytes.append(value.toHtmlEscaped().toUtf8());
                return;
            }
        m_bytes.append(value.toUtf8());
    }

    QIODevice& m_to;
    QByteArray m_bytes;
    bool m_ok = true;
};

struct Permit
{
    QString type;
    QString number;
    QString date;
};

// The permit document of a row: its own columns (an empty date first becomes today)
// with the option "from the cards", else the tab's inputs.
std::optional<Permit> permitOf(const Fields& f, Row& r, const QDate& today)
{
    if (f.sertFromCards) {
        const QString kind = r.sertKind.trimmed();
        if (kind.isEmpty() || kind == kRefusalLetter || r.sertNumber.trimmed().isEmpty())
            return std::nullopt;
        if (r.sertDate.trimmed().isEmpty())
            r.sertDate = today.toString(kShort);
        const QDate d = shortDate(r.sertDate.trimmed());
        if (!d.isValid())
            return std::nullopt;
        return Permit{Shoes::SertCode(kind), r.sertNumber.trimmed(), d.toString(Qt::ISODate)};
    }
    if (f.sertNumber.trimmed().isEmpty())
        return std::nullopt;
    return Permit{Shoes::SertCode(f.sertKind), f.sertNumber.trimmed(), f.sertDate.toString(Qt::ISODate)};
}

} // namespace

bool writeIntroductionFile(QIODevice& to, const Fields& f, std::vector<Row>& rows, const QDate& today)
{
    if (!hasXmlLayout(f.kind))
        return false;
    const bool rf = f.kind == kRF;
    const bool contract = f.kind == kContract;
    const bool indi = f.kind == kIndi;
    const QString produced = f.dateVvod.toString(Qt::ISODate);
    const QString received = f.dateVvod.toString(kShort);
    const QString producer = f.hu == 0 ? f.inn : f.huInn;
    const QString owner = f.hu == 0 ? f.huInn : f.inn;
    const QString tabTnved = f.tnved.trimmed();

    Out out(to);
    out.tag(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const char* root = nullptr;
    if (rf) {
        root = "</introduce_rf>";
        out.tag(0, "<introduce_rf version=\"9\">");
        out.line(2, "trade_participant_inn", f.inn);
        out.line(2, "producer_inn", f.inn);
        out.line(2, "owner_inn", f.inn);
        if (f.dateProd)
            out.line(2, "production_date", produced);
        out.line(2, "production_order", u"OWN_PRODUCTION"_s);
    } else if (contract) {
        root = "</introduce_contract>";
        out.tag(0, "<introduce_contract version=\"7\">");
        out.line(2, "producer_inn", producer);
        out.line(2, "owner_inn", owner);
        out.line(2, "production_date", produced);
        out.line(2, "production_order", u"CONTRACT_PRODUCTION"_s);
    } else if (indi) {
        root = "</vvod_individuals>";
        out.tag(0, "<vvod_individuals action_id=\"5.3\" version=\"3\">");
        out.line(2, "trade_participant_inn", f.inn);
        out.line(2, "product_receiving_date", received);
    } else {
        root = "</introduce_import_fts>";
        out.tag(0, "<introduce_import_fts version=\"3\">");
        out.line(2, "trade_participant_inn", f.inn);
        out.line(2, "declaration_number", f.fts);
        out.line(2, "declaration_date", f.ftsDate.toString(Qt::ISODate));
    }
    out.tag(2, "<products_list>");
    for (Row& r : rows) {
        if (!out.spill())
            return false;
        out.tag(4, "<product>");
        const qsizetype n = r.code.size();
        if (n == 18 || n == 20) {
            out.code(6, "kitu", r.code);
        } else if (indi) {
            out.code(6, "kit", r.code);
            out.line(6, "product_receiving_date", received);
        } else {
            out.code(6, "ki", r.code);
        }
        if (rf || contract) {
            if (f.dateProd)
                out.line(6, "production_date", produced);
            out.line(6, "tnved_code", f.tnvedFromCards ? r.tnved : tabTnved);
            if (const auto p = permitOf(f, r, today)) {
                out.tag(6, "<certificate_document_data>");
                out.tag(6, "<product>");
                out.line(6, "certificate_type", p->type);
                out.line(6, "certificate_number", p->number);
                out.line(6, "certificate_date", p->date);
                out.tag(6, "</product>");
                out.tag(6, "</certificate_document_data>");
            }
        }
        out.tag(4, "</product>");
    }
    out.tag(2, "</products_list>");
    out.tag(0, root);
    return out.spill(true);
}

QByteArray introductionFile(const Fields& f, std::vector<Row>& rows, const QDate& today)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeIntroductionFile(buffer, f, rows, today))
        return {};
    return bytes;
}

} // namespace IntroductionXml
