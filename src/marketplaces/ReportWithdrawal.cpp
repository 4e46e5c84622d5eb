/*
 * Groups checked report rows into receipts, builds the withdrawal document for one of them and
 * words the results for the grid and the protocol. The functions hold no state and send nothing.
 * Some texts are also data: createdText puts the document id into its sentence, and documentIdOf
 * reads it back when the results of processing are asked for. statusText reads an answer that
 * carries a status, refusalText one that carries an error message instead.
 */
#include "marketplaces/ReportWithdrawal.h"

#include "marketplaces/ProductCost.h"
#include "operator/Vocabularies.h"
#include "platform/JsonText.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace ReportWithdrawal {

QList<ReceiptRows> receipts(const Table& rows)
{
    QList<ReceiptRows> out;
    // The key's parts joined by a character no cell holds.
    QHash<QString, int> byKey;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        const QString key = row.value(Receipt) + QChar(0) + row.value(ReceiptDate) + QChar(0) +
                            row.value(Kkt) + QChar(0) + row.value(Group);
        const auto found = byKey.constFind(key);
        if (found != byKey.cend()) {
            // The map holds positions in out, which only grows, so rows of one receipt are joined
            // even when others lie between them.
            out[*found].rows << r;
            continue;
        }
        byKey.insert(key, int(out.size()));
        out.append(ReceiptRows{r, {r}});
    }
    return out;
}

QByteArray document(const QDate& date, const QString& number, const Place& place,
                    const QList<Product>& products)
{
    const std::string day = date.toString(u"yyyy-MM-dd"_s).toStdString();
    nlohmann::ordered_json doc;
    doc["action"] = "DISTANCE";
    doc["action_date"] = day;
    doc["document_date"] = day;
    doc["document_number"] = number.toStdString();
    doc["document_type"] = "RECEIPT";
    const QString inn = place.inn.trimmed();
    doc["inn"] = inn.toStdString();
    if (!place.fias.trimmed().isEmpty())
        doc["fias_id"] = place.fias.trimmed().toStdString();
    if (inn.size() == 10 && !place.kpp.trimmed().isEmpty())
        doc["kpp"] = place.kpp.trimmed().toStdString();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Product& p : products)
        list.push_back({{"cis", p.cis.toStdString()}, {"product_cost", ProductCost::text(p.cost)}});
    doc["products"] = std::move(list);
    return QByteArray::fromStdString(doc.dump());
}

QString createdText(const QString& id, const QDate& date)
{
    // documentIdOf looks for the "№" and the " от " of this text, so the wording can change only
    // together with that function.
    return u"Документ вывода из оборота № "_s + id + u" от "_s + date.toString(u"dd.MM.yyyy"_s) +
           u" успешно создан в системе"_s;
}

QString refusedText(const QString& error)
{
    return u"Ошибка создания документа ВЫВОД ИЗ ОБОРОТА  "_s + error;
}

QString withoutPriceText(const QString& price, int row)
{
    const QString where = u" в строке "_s + QString::number(row);
    const QString what = price.trimmed().isEmpty()
                             ? u"Не указана цена"_s + where
                             : u"Цена \""_s + price + u"\""_s + where + u" не является числом"_s;
    return what + u". Документ по этому чеку не создан"_s;
}

QString documentIdOf(const QString& created)
{
    const qsizetype mark = created.indexOf(u'№');
    if (mark < 0)
        return {};
    // Skips the sign and the blank after it: "... № 77 от ..." gives "77 от ...", cut below to
    // "77".
    QString id = created.mid(mark + 2);
    const qsizetype end = id.indexOf(u" от "_s);
    if (end >= 0)
        id.truncate(end);
    return id;
}

QString statusText(const QString& answer)
{
    QString text = answer;
    // An answer given as a list of one document loses its brackets, so that the object inside is
    // parsed.
    if (text.startsWith(u'['))
        text = text.mid(1, text.size() - 2);
    namespace jt = platform::jsontext;
    const nlohmann::json doc = jt::parseOrDiscarded(text.toUtf8());
    const QString status = jt::text(doc, "status");
    if (status == u"CHECKED_OK"_s)
        return u"Документ успешно обработан"_s;
    if (status == u"CHECKED_NOT_OK"_s) {
        // commonErrors is asked before errors, and only the first entry of a list is told; a list
        // that is missing or empty leads on to the next text.
        const nlohmann::json& common = jt::member(doc, "commonErrors");
        if (common.is_array() && !common.empty())
            return u"Документ обработан с ошибками:"_s + jt::text(common[0], "errorMessage");
        const nlohmann::json& errors = jt::member(doc, "errors");
        if (errors.is_array() && !errors.empty())
            return u"Документ обработан с ошибками:"_s + jt::text(errors[0]);
        return u"Документ обработан с ошибками. Подробности смотрите в журнале документов"_s;
    }
    return u"Статус документа: "_s + Vocab::StatusDocument(status);
}

QString refusalText(const QString& answer)
{
    namespace jt = platform::jsontext;
    const QString message = jt::text(jt::parseOrDiscarded(answer.toUtf8()), "error_message");
    // Not found is told as still in processing, not as rejected; the comparison is with the whole
    // message.
    if (message == u"Документ не найден в ГИС МТ"_s)
        return u"Документ в обработке в ГИС МТ. Смотрите результат в журнале документов"_s;
    if (!message.isEmpty())
        return u"Документ отклонен. "_s + message;
    return u"Документ отклонен. Смотрите результат в журнале документов"_s;
}

QString protocolFileName(bool wildberries, const QDate& day)
{
    // One name for each day and marketplace, so a second sending on that day meets the first one's
    // file.
    return (wildberries ? u"Protokol_WB_"_s : u"Protokol_OZON_"_s) + day.toString(u"dd.MM.yyyy"_s) +
           u".txt"_s;
}

} // namespace ReportWithdrawal
