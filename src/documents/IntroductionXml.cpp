#include "documents/IntroductionXml.h"

#include <optional>

using namespace Qt::StringLiterals;
using namespace Introduction;

namespace IntroductionXml {

namespace {

const QString kCrlf = u"\r\n"_s;
const QString kIso = u"yyyy-MM-dd"_s;
const QString kShort = u"dd.MM.yyyy"_s;

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// CDATA cannot hold "]]>": the text is split there into two sections.
QString cdata(QString text)
{
    text.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return u"<![CDATA["_s + text + u"]]>"_s;
}

void line(QString& out, int indent, const QString& name, const QString& value)
{
    out += QString(indent, u' ') + u"<"_s + name + u">"_s + escaped(value) + u"</"_s + name + u">"_s + kCrlf;
}

void tag(QString& out, int indent, const QString& text)
{
    out += QString(indent, u' ') + text + kCrlf;
}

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
        const QDate d = QDate::fromString(r.sertDate.trimmed(), kShort);
        if (!d.isValid())
            return std::nullopt;
        return Permit{Shoes::SertCode(kind), r.sertNumber.trimmed(), d.toString(kIso)};
    }
    if (f.sertNumber.trimmed().isEmpty())
        return std::nullopt;
    return Permit{Shoes::SertCode(f.sertKind), f.sertNumber.trimmed(), f.sertDate.toString(kIso)};
}

} // namespace

QByteArray introductionFile(const Fields& f, std::vector<Row>& rows, const QDate& today)
{
    if (!hasXmlLayout(f.kind))
        return {};
    const bool rf = f.kind == kRF;
    const bool contract = f.kind == kContract;
    const bool indi = f.kind == kIndi;
    const QString produced = f.dateVvod.toString(kIso);
    const QString received = f.dateVvod.toString(kShort);
    const QString producer = f.hu == 0 ? f.inn : f.huInn;
    const QString owner = f.hu == 0 ? f.huInn : f.inn;

    QString out;
    out.reserve(qsizetype(rows.size()) * 120 + 512);
    out += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + kCrlf;
    QString root;
    if (rf) {
        root = u"introduce_rf"_s;
        tag(out, 0, u"<introduce_rf version=\"9\">"_s);
        line(out, 2, u"trade_participant_inn"_s, f.inn);
        line(out, 2, u"producer_inn"_s, f.inn);
        line(out, 2, u"owner_inn"_s, f.inn);
        if (f.dateProd)
            line(out, 2, u"production_date"_s, produced);
        line(out, 2, u"production_order"_s, u"OWN_PRODUCTION"_s);
    } else if (contract) {
        root = u"introduce_contract"_s;
        tag(out, 0, u"<introduce_contract version=\"7\">"_s);
        line(out, 2, u"producer_inn"_s, producer);
        line(out, 2, u"owner_inn"_s, owner);
        line(out, 2, u"production_date"_s, produced);
        line(out, 2, u"production_order"_s, u"CONTRACT_PRODUCTION"_s);
    } else if (indi) {
        root = u"vvod_individuals"_s;
        tag(out, 0, u"<vvod_individuals action_id=\"5.3\" version=\"3\">"_s);
        line(out, 2, u"trade_participant_inn"_s, f.inn);
        line(out, 2, u"product_receiving_date"_s, received);
    } else {
        root = u"introduce_import_fts"_s;
        tag(out, 0, u"<introduce_import_fts version=\"3\">"_s);
        line(out, 2, u"trade_participant_inn"_s, f.inn);
        line(out, 2, u"declaration_number"_s, f.fts);
        line(out, 2, u"declaration_date"_s, f.ftsDate.toString(kIso));
    }
    tag(out, 2, u"<products_list>"_s);
    for (Row& r : rows) {
        tag(out, 4, u"<product>"_s);
        const qsizetype n = r.code.size();
        if (n == 18 || n == 20) {
            tag(out, 6, u"<kitu>"_s + cdata(r.code) + u"</kitu>"_s);
        } else if (indi) {
            tag(out, 6, u"<kit>"_s + cdata(r.code) + u"</kit>"_s);
            line(out, 6, u"product_receiving_date"_s, received);
        } else {
            tag(out, 6, u"<ki>"_s + cdata(r.code) + u"</ki>"_s);
        }
        if (rf || contract) {
            if (f.dateProd)
                line(out, 6, u"production_date"_s, produced);
            line(out, 6, u"tnved_code"_s, f.tnvedFromCards ? r.tnved : f.tnved.trimmed());
            if (const auto p = permitOf(f, r, today)) {
                tag(out, 6, u"<certificate_document_data>"_s);
                tag(out, 6, u"<product>"_s);
                line(out, 6, u"certificate_type"_s, p->type);
                line(out, 6, u"certificate_number"_s, p->number);
                line(out, 6, u"certificate_date"_s, p->date);
                tag(out, 6, u"</product>"_s);
                tag(out, 6, u"</certificate_document_data>"_s);
            }
        }
        tag(out, 4, u"</product>"_s);
    }
    tag(out, 2, u"</products_list>"_s);
    tag(out, 0, u"</"_s + root + u">"_s);
    return out.toUtf8();
}

} // namespace IntroductionXml
