/*
 * Checks a write-off's values and turns them, with a list of codes, into the JSON document for the
 * operator. CheckKill stops at the first failure, shows its message itself and tells the caller
 * which field to focus. JsonKill checks nothing again, so it has to be given values that CheckKill
 * has passed. Both trim the typed texts on their own, because the fields keep them as typed.
 */
#include "documents/WriteOff.h"

#include "common/MainHelpers.h"

#include <nlohmann/json.hpp>

#include <utility>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace WriteOff {

namespace {

CheckResult refuse(const QString& message, Field field, bool pale)
{
    Shoes::MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
    return {false, field, pale};
}

} // namespace

CheckResult CheckKill(const Fields& f)
{
    const QString inn = f.inn.trimmed();
    if (inn.isEmpty())
        return refuse(u"Вы не указали ИНН участника оборота!"_s, Field::INN_CZ, true);
    // An INN typed with spaces around it passes, since the trimmed copy is tested; JsonKill trims
    // the field once more.
    if (!Shoes::CheckINN(inn))
        return refuse(u"Введен некорректный ИНН участника оборота"_s, Field::INN_CZ, true);
    if (f.number.trimmed().isEmpty())
        return refuse(u"Вы не указали номер первичного документа"_s, Field::DocKill, false);
    if (f.kind == kOtherKind && f.name.trimmed().isEmpty())
        return refuse(u"Вы не указали название первичного документа"_s, Field::edNamePD, false);
    return {true, Field::None, false};
}

} // namespace WriteOff

namespace Shoes {

QString KillReasonCode(const QString& text)
{
    // Captions are compared whole and by case, so a caption reworded in the tab's list but not
    // here is sent as "OTHER".
    static const std::pair<const char16_t*, const char*> table[] = {
        {u"Выбытие до обязательности маркировки", "BEFORE_MARKING"},
        {u"Повреждение / брак", "DEFECT"},
        {u"Уничтожение", "DESTRUCTION"},
        {u"Утрата", "DAMAGE_LOSS"},
        {u"Экспорт за пределы стран ЕАЭС", "BEYOND_EEC_EXPORT"},
        {u"Рекламации", "COMPLAINTS"},
        {u"Конфискация", "CONFISCATION"},
        {u"Демонстрационные образцы", "DEMO_SAMPLES"},
        {u"Трансграничная продажа в страны ЕАЭС", "EAS_TRADE"},
        {u"Истечение срока годности", "EXPIRY"},
        {u"Ликвидация", "LIQUIDATION"},
        {u"Тестовые образцы", "PRODUCT_TESTING"},
        {u"Отзыв с рынка", "PRODUCT_RECALL"},
        {u"Лабораторные образцы", "QA_SAMPLES"},
        {u"Списание для собственных нужд с уплатой акциза", "OWN_USE_EXCISE"},
    };
    for (const auto& [caption, code] : table)
        if (text == QStringView(caption))
            return QString::fromLatin1(code);
    return u"OTHER"_s;
}

QByteArray JsonKill(const WriteOff::Fields& f, const QStringList& codes)
{
    // The ordered JSON type writes keys in the order they are assigned, so moving these lines
    // changes the document text.
    json doc;
    doc["participantId"] = f.inn.trimmed().toStdString();
    doc["dropoutReason"] = KillReasonCode(f.reason).toStdString();
    // Made as an array up front: with no codes the document holds [] and not null.
    json sntins = json::array();
    for (const QString& code : codes)
        sntins.push_back(code.toStdString());
    doc["sntins"] = std::move(sntins);
    const bool other = f.kind == WriteOff::kOtherKind;
    doc["sourceDocType"] = other ? "OTHER" : "DESTRUCTION_ACT";
    if (other)
        doc["sourceDocName"] = f.name.trimmed().toStdString();
    doc["sourceDocDate"] = f.date.toString(u"yyyy-MM-dd"_s).toStdString();
    doc["sourceDocNum"] = f.number.trimmed().toStdString();
    return QByteArray::fromStdString(doc.dump());
}

} // namespace Shoes
