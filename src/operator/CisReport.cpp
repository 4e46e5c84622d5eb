/*
 * Turns the JSON answers about one marking code into lines of text that carry their own size and
 * colour. Both print routines first reduce the answer to a non-empty JSON list, then read members
 * by key and append labelled lines. The report object is the shared state: a colour set for one
 * line holds for those after it, so the order of the blocks decides the colouring as well as the
 * layout. PrintInfoOneCis empties the report while PrintHistoryCis appends to it, so the history
 * has to be printed second.
 */
#include "operator/CisReport.h"

#include "common/SuzUnit.h"
#include "operator/Vocabularies.h"

#include <QDate>
#include <QDateTime>

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace CisReport {

namespace {

using json = nlohmann::json;
using platform::jsontext::member;
using platform::jsontext::text;
const QString kCrLf = QStringLiteral("\r\n");
// Forty dashes and a blank make 41 characters, the width to which the headings inside the
// separated blocks are padded.
const QString kSeparator = QString(40, u'-') + u' ';

// Values line up because a label is filled with blanks to the width. A longer label is not cut; it
// pushes its value to the right.
QString pad(const QString& label, int width = 40)
{
    return label.leftJustified(width, u' ');
}

// The elements of an answer that is a list (nullopt for anything else).
std::optional<json> elements(const QString& answer)
{
    if (answer.trimmed().isEmpty() || answer.trimmed() == QStringLiteral("{}"))
        return std::nullopt;
    json j = platform::jsontext::parseOrDiscarded(answer);
    // An empty list counts as no answer, which lets PrintInfoOneCis take front() without a further
    // test.
    if (!j.is_array() || j.empty())
        return std::nullopt;
    return j;
}

// "dd.mm.yyyy" of a permit or licence date; the text as received when it is no date.
QString shortDate(const QString& value)
{
    // Only the first 10 characters are parsed, so a time after the date is dropped:
    // "2024-03-15T00:00" gives "15.03.2024", while "2024-13-01" is no valid date and comes back
    // whole.
    const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value;
}

} // namespace

void Report::add(const QString& t)
{
    // Splitting an empty text still yields one empty part, so add(QString()) writes a blank line.
    // Each part takes the colour and size in effect now; later changes do not touch it.
    for (const QString& part : t.split(kCrLf))
        lines.append({part, color, size});
}

QString Report::plainText() const
{
    QStringList all;
    for (const Line& l : lines)
        all << l.text;
    return all.join(kCrLf);
}

QString DateTimeText(const QString& iso, const QString& separator)
{
    // Cut by position without parsing: "2024-03-15T10:20:30" with a blank as separator gives
    // "15.03.2024 10:20". No time zone is applied, and an empty text still leaves the two dots and
    // the separator.
    const QString date = iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.mid(0, 4);
    return date + separator + iso.mid(11, 5);
}

void PrintInfoOneCis(Report& r, const QString& answer, const QString& code, QString& eanText)
{
    // Only the lines are emptied; the colour the report came with stays in effect for the title.
    r.lines.clear();
    r.size = 12;
    r.add(QStringLiteral("           ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ"));
    r.add(QString(9, u' ') + code);
    r.add(QStringLiteral(" "));
    // For a code that begins "0104601234567890" this gives "4601234567890": "01" and the leading
    // digit of the 14-digit number are skipped.
    eanText = code.mid(3, 13);

    const auto notFound = [&r] {
        r.color = kRed;
        r.add(QStringLiteral("КОД МАРКИРОВКИ НЕ НАЙДЕН В СИСТЕМЕ ИЛИ СОДЕРЖИТ ОШИБКУ!"));
        r.add(QStringLiteral(" "));
    };
    const auto list = elements(answer);
    if (!list) {
        notFound();
        return;
    }
    // The reference points into list, which has to live until the last line is written. Elements
    // after the first are not read.
    const json& element = list->front();
    const QString error = text(element, "errorMessage");
    // An error does not end the report: if the element also has a cisInfo object, its lines
    // follow, in red until another colour is set.
    if (!error.isEmpty()) {
        r.color = kRed;
        r.add(QStringLiteral("ОШИБКА (") + text(element, "errorCode") + QStringLiteral(") ") + error);
    }
    const json& info = member(element, "cisInfo");
    if (!info.is_object())
        return;

    const auto line = [&](const char* key, const char* label, bool wrapped = false) {
        const QString v = text(info, key);
        if (v.isEmpty())
            return;
        const QString l = pad(QString::fromUtf8(label)) + v;
        r.add(wrapped ? SUZ_Unit::WrapReportLine(l) : l);
    };
    // The test for empty text keeps DateTimeText from printing bare dots for a date the answer
    // lacks.
    const auto dateLine = [&](const char* key, const char* label) {
        const QString v = text(info, key);
        if (!v.isEmpty())
            r.add(pad(QString::fromUtf8(label)) + DateTimeText(v, QStringLiteral("  ")));
    };

    line("cis", "Код идентификации (cis):");
    if (const QString parent = text(info, "parent"); !parent.isEmpty()) {
        // Maroon also covers the GTIN, name and brand lines below, up to the status, which sets
        // its own colour.
        r.color = kMaroon;
        r.add(pad(QStringLiteral("АГРЕГИРОВАН В УПАКОВКУ:")) +
              (parent.size() == 25 ? QStringLiteral("ATK=") : QString()) + parent);
    }
    line("gtin", "Код товара (GTIN):");
    line("productName", "Наименование товара:", true);
    line("brand", "Брэнд:", true);
    if (const QString status = text(info, "status"); !status.isEmpty()) {
        // Whichever colour is chosen here stays for the owner, date and packaging lines that
        // follow, until a block below sets red or maroon.
        r.color = status == QStringLiteral("INTRODUCED") ? kGreen : kRed;
        r.add(pad(QStringLiteral("Статус товара/КИ:")) + Vocab::StatusKM(status) + QStringLiteral(" (") +
              status + u')');
    }
    if (const QString ex = text(info, "statusEx"); !ex.isEmpty() && ex != QStringLiteral("EMPTY"))
        r.add(pad(QStringLiteral("Расширенный статус КИ:")) + u'(' + ex + QStringLiteral(") ") +
              Vocab::StatusExtKM(ex));
    if (const QString reason = text(info, "withdrawReason"); !reason.isEmpty())
        r.add(SUZ_Unit::WrapReportLine(pad(QStringLiteral("Причина выбытия:")) + Vocab::LK_Prichina(reason)));
    if (const QString group = text(info, "productGroup"); !group.isEmpty())
        r.add(SUZ_Unit::WrapReportLine(pad(QStringLiteral("Товарная группа:")) + Vocab::TovarGruppa(group) +
                                       QStringLiteral(" (") + group + u')'));
    line("tnVedEaes", "ТН ВЭД:");
    if (const QString pack = text(info, "generalPackageType"); !pack.isEmpty())
        r.add(pad(QStringLiteral("Тип упаковки:")) + Vocab::TipUpak(pack));
    if (const QString units = text(member(info, "partialSaleInfo"), "innerUnitCount"); !units.isEmpty())
        r.add(pad(QStringLiteral("Количество (объем/вес) в упаковке:")) + units);
    line("quantityInPack", "Количество в упаковке:");
    line("producerName", "Производитель товара:", true);
    line("producerInn", "ИНН производителя товара:");
    line("ownerName", "Cобственник товара:", true); // the first letter is the Latin C
    line("ownerInn", "ИНН собственника товара:");
    line("agentName", "Текущий владелец товара (агент):", true);
    line("agentInn", "ИНН агента:");
    line("exporterName", "Экспортер:", true);
    line("importerName", "Импортер товара:", true);
    line("importerInn", "ИНН импортера:");
    dateLine("emissionDate", "Дата эмиссии КИ:");
    if (const QString type = text(info, "emissionType"); !type.isEmpty())
        r.add(pad(QStringLiteral("Тип эмиссии:")) + Vocab::EmissionType(type));
    dateLine("producedDate", "Дата производства:");
    dateLine("applicationDate", "Дата нанесения:");
    if (const json& mod = member(info, "applicationMod"); mod.is_object() && !mod.empty()) {
        r.add(kSeparator);
        r.add(pad(QStringLiteral("Место осуществления нанесения (МОД):"), 41));
        if (const QString v = text(mod, "address"); !v.isEmpty())
            r.add(SUZ_Unit::WrapReportLine(pad(QStringLiteral("Адрес:")) + v));
        if (const QString v = text(mod, "fiasId"); !v.isEmpty())
            r.add(pad(QStringLiteral("Код ФИАС:")) + v);
        if (const QString v = text(mod, "kpp"); !v.isEmpty())
            r.add(pad(QStringLiteral("КПП:")) + v);
        r.add(kSeparator);
    }
    dateLine("introducedDate", "Дата ввода в оборот:");
    dateLine("expirationDate", "Дата окончания срока годности:");
    if (const QString vet = text(info, "prVetDocument").trimmed(); !vet.isEmpty())
        r.add(pad(QStringLiteral("Ветеринарно-сопроводительный документ:")) + vet);
    // get<bool>() throws on a value of another type, so the type is tested first; a text "true"
    // does not count.
    if (const json& sold = member(info, "markWithdraw"); sold.is_boolean() && sold.get<bool>()) {
        r.color = kRed;
        r.add(pad(QStringLiteral("ПРОДАН ПО ЧЕКУ НЕ ОТ ВЛАДЕЛЬЦА!")) + QStringLiteral("ДА"));
    }
    if (const json& child = member(info, "child"); child.is_array() && !child.empty()) {
        r.add(QStringLiteral(" "));
        r.add(kSeparator);
        r.add(pad(QStringLiteral("Дочерние коды в упаковке:"), 41));
        // An element that is not a string is printed as its JSON text, because get<std::string>()
        // would throw on it.
        for (const json& c : child)
            r.add(QString(40, u' ') + (c.is_string() ? QString::fromStdString(c.get<std::string>())
                                                     : QString::fromStdString(c.dump())));
    }
    if (const json& docs = member(info, "certDoc"); docs.is_array() && !docs.empty()) {
        r.color = kMaroon;
        r.add(QString(15, u' ') + QStringLiteral("СВЕДЕНИЯ О РАЗРЕШИТЕЛЬНОЙ ДОКУМЕНТАЦИИ") +
              QString(3, u' '));
        for (const json& d : docs) {
            // The well numbers are looked at only when the type has no name; an entry with neither
            // gets no line.
            const QString name = SUZ_Unit::PermitDocName(text(d, "type"));
            if (!name.isEmpty())
                r.add(pad(name) + text(d, "number") + QStringLiteral(" от ") + shortDate(text(d, "date")));
            else if (const QString wells = text(d, "wellNumber"); !wells.isEmpty())
                r.add(pad(QStringLiteral("Номера скважин: ")) + wells);
        }
    }
    if (const json& licences = member(info, "licences"); licences.is_array() && !licences.empty()) {
        r.color = kMaroon;
        r.add(QString(13, u' ') + QStringLiteral("СВЕДЕНИЯ О ЛИЦЕНЗИЯХ НА ПОЛЬЗОВАНИЕ НЕДРАМИ") +
              QString(2, u' '));
        for (const json& l : licences)
            r.add(pad(QStringLiteral("Лицензия на пользование недрами:")) + text(l, "licenceNumber") +
                  QStringLiteral(" от ") + shortDate(text(l, "licenceDate")));
    }
}

void PrintHistoryCis(Report& r, const QString& answer,
                     const std::function<SUZ_Unit::TrueApiAnswer(const QString& id)>& docLookup)
{
    r.add(QString());
    r.add(QString(87, u'-'));
    r.size = 12;
    r.add(QStringLiteral("           ИСТОРИЯ КОДА МАРКИРОВКИ"));
    const auto list = elements(answer);
    if (!list) {
        r.color = kRed;
        r.add(QStringLiteral("ИСТОРИЯ КОДА МАРКИРОВКИ НЕ НАЙДЕНА В СИСТЕМЕ"));
        r.add(QStringLiteral(" "));
        return;
    }
    const QString indent(18, u' ');
    QStringList entries;
    bool paid = false;
    for (const json& e : *list) {
        // An entry stays one text with CR LF inside until it is printed, so that the sort moves
        // its status, document and ID lines together.
        QString entry = DateTimeText(text(e, "operationDate"), QStringLiteral(" ")) +
                        QStringLiteral("  Статус:               ") + Vocab::StatusKM(text(e, "status"));
        // The first such entry is marked as paid and later ones as received. The flag follows the
        // order of the answer, since the sort comes afterwards.
        if (entry.contains(QStringLiteral("НАНЕСЕН"))) {
            entry += paid ? QStringLiteral(" (ПОЛУЧЕН)") : QStringLiteral(" (ОПЛАЧЕН)");
            paid = true;
        }
        const QString docId = text(e, "docId");
        const SUZ_Unit::TrueApiAnswer doc = docLookup(docId);
        if (doc.code == 200) {
            // The document answer is an object or a list holding one.
            json d = platform::jsontext::parseOrDiscarded(doc.answer);
            // The assignment copies the first element before the array that holds it is released.
            if (d.is_array() && !d.empty())
                d = d.front();
            if (d.is_object())
                entry +=
                    kCrLf + pad(indent + QStringLiteral("Документ:")) + Vocab::TypeDocument(text(d, "type"));
        }
        if (!docId.trimmed().isEmpty())
            entry += kCrLf + SUZ_Unit::WrapReportLine(pad(indent + QStringLiteral("ID документа:")) + docId);
        entries << entry;
    }
    // By the date and time each entry begins with; an entry without one goes last.
    const auto when = [](const QString& entry) {
        // The 16 characters are the date, one blank and the time as DateTimeText wrote them above;
        // a longer separator there would make the parse fail and send the entries to the end.
        const QDateTime t = QDateTime::fromString(entry.left(16), QStringLiteral("dd.MM.yyyy hh:mm"));
        return t.isValid() ? t : QDateTime(QDate(9999, 12, 31), QTime(23, 59));
    };
    // Times are compared to the minute, so entries of the same minute are common enough to matter;
    // the stable sort leaves them in the order of the answer.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const QString& a, const QString& b) { return when(a) < when(b); });
    for (const QString& entry : entries)
        r.add(entry);
}

} // namespace CisReport
