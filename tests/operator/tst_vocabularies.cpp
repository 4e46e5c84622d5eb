/*
 * Tests the code-to-caption vocabularies from two sides: the JSON files in the resources are
 * parsed directly for form, row count and unique keys, and the lookup routines are called with
 * sample arguments and compared with exact texts. Fifteen string-to-string routines share one data
 * table and are called by name through lookup(); the dropout, receipt and product-group routines
 * have their own slots. Qt Test runs a slot once per row of its _data partner. initTestCase has to
 * come first, because the file checks open resource paths that exist only after a lookup has
 * registered them.
 */
#include "operator/Vocabularies.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>

using namespace Qt::StringLiterals;

class TestVocabularies : public QObject
{
    Q_OBJECT

    static QString lookup(const QString& routine, const QString& arg)
    {
        // Built once, on the first call. std::function gives the functions of both namespaces one
        // type, and the keys are the words used in the "routine" column of lookups_data, so a
        // routine tested there needs an entry here.
        static const QHash<QString, std::function<QString(const QString&)>> routines = {
            {u"TypeDocument"_s, Vocab::TypeDocument},
            {u"LK_Prichina"_s, Vocab::LK_Prichina},
            {u"StatusDocument"_s, Vocab::StatusDocument},
            {u"EmissionType"_s, Vocab::EmissionType},
            {u"StatusExtKM"_s, Vocab::StatusExtKM},
            {u"TipUpak"_s, Vocab::TipUpak},
            {u"StatusKM"_s, Vocab::StatusKM},
            {u"ReportStatus"_s, Vocab::ReportStatus},
            {u"TovarGruppa"_s, Vocab::TovarGruppa},
            {u"StatusZakaz"_s, SUZ_Unit::StatusZakaz},
            {u"EmissionTypeCode"_s, SUZ_Unit::EmissionTypeCode},
            {u"PermitDocName"_s, SUZ_Unit::PermitDocName},
            {u"CardStatusText"_s, SUZ_Unit::CardStatusText},
            {u"PackLevelText"_s, SUZ_Unit::PackLevelText},
            {u"IdentifiedByText"_s, SUZ_Unit::IdentifiedByText},
        };
        // constFind rather than operator[], which on a const hash would hand back an empty
        // std::function for an unknown name; calling that throws instead of naming the routine.
        const auto it = routines.constFind(routine);
        // A wrong routine name is a mistake in the test table, not a failed lookup, so it ends the
        // whole program with the name in the message.
        if (it == routines.constEnd())
            qFatal("no routine %s", qPrintable(routine));
        return it.value()(arg);
    }

private slots:
    // Qt Test runs this once before the other slots, and skips them if it fails.
    void initTestCase()
    {
        // The first lookup registers the resources, which the file checks read directly.
        QCOMPARE(Vocab::StatusKM(u"EMITTED"_s), u"ЭМИТИРОВАН"_s);
    }

    // Every data file parses, holds the rows of its table and no key twice.
    void dataFiles_data()
    {
        // The values streamed into each row must follow the order and the types of these columns;
        // QFETCH then finds them by name.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        // Fields whose values together identify a row. The first must be present in every row of
        // the file, the others may be missing.
        QTest::addColumn<QStringList>("keyFields");
        const QStringList code{u"code"_s};
        QTest::newRow("document types") << u"document_types.json"_s << 92 << code;
        QTest::newRow("withdrawal reasons") << u"withdrawal_reasons.json"_s << 52 << code;
        QTest::newRow("document statuses") << u"document_statuses.json"_s << 14 << code;
        QTest::newRow("emission types") << u"emission_types.json"_s << 7 << code;
        QTest::newRow("extended code statuses") << u"code_statuses_ext.json"_s << 6 << code;
        QTest::newRow("package types") << u"package_types.json"_s << 11 << code;
        QTest::newRow("code statuses") << u"code_statuses.json"_s << 19 << code;
        QTest::newRow("buffer statuses") << u"buffer_statuses.json"_s << 9 << code;
        // Keyed by caption, since the release rows in lookups_data also go from caption to code.
        QTest::newRow("release methods") << u"release_methods.json"_s << 6 << QStringList{u"caption"_s};
        QTest::newRow("permit documents") << u"permit_documents.json"_s << 3 << code;
        QTest::newRow("report statuses") << u"report_statuses.json"_s << 11 << code;
        // The 13 rows match positions 0 to 12 in dropoutReason_data, one more than the list of
        // captions shows.
        QTest::newRow("dropout reasons") << u"dropout_reasons.json"_s << 13 << QStringList{u"position"_s};
        // The code alone is not unique here: code 1, for example, has a different text for each of
        // several descriptions, so the key takes in the description and the contained phrase too.
        QTest::newRow("receipt results")
            << u"receipt_results.json"_s << 27 << QStringList{u"code"_s, u"description"_s, u"contains"_s};
        QTest::newRow("product groups") << u"product_groups.json"_s << 45 << code;
        QTest::newRow("card statuses") << u"card_statuses.json"_s << 6 << code;
        QTest::newRow("package levels") << u"package_levels.json"_s << 7 << code;
        QTest::newRow("identifier kinds") << u"identifier_kinds.json"_s << 5 << code;
        QTest::newRow("OKSM countries") << u"oksm.json"_s << 249 << code;
    }

    void dataFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(QStringList, keyFields);

        QFile f(u":/vocabularies/"_s + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        // On bad JSON the document comes back null, so the error is compared first: it reports the
        // cause, where isArray() would only say false.
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(doc.isArray());
        const QJsonArray array = doc.array();
        // An exact count, so adding or losing a row in the data file fails here until the number
        // in dataFiles_data is changed with it.
        QCOMPARE(array.size(), rows);

        // Starts empty for each file, so the same code may occur in two different files.
        QSet<QString> keys;
        for (const QJsonValue& row : array) {
            QVERIFY(row.isObject());
            const QJsonObject o = row.toObject();
            QVERIFY2(o.contains(keyFields.first()), qPrintable(file));
            QStringList parts;
            // toVariant() turns numbers and strings alike into text, while QJsonValue::toString()
            // would give nothing for a number. The number 5 and the string "5" therefore count as
            // the same key, and a missing field adds an empty value.
            for (const QString& field : keyFields)
                parts << field + u'=' + o.value(field).toVariant().toString();
            // A row with code 1, description "Duplicate" and no "contains" gives
            // "code=1|description=Duplicate|contains=".
            const QString key = parts.join(u'|');
            // Has to stand before the insert, or each key would be found as its own duplicate.
            QVERIFY2(!keys.contains(key), qPrintable(file + u": duplicate "_s + key));
            keys.insert(key);
        }
    }

    // Every data file in the resources is one of those checked above.
    void noUncheckedFiles()
    {
        const QStringList present = QDir(u":/vocabularies"_s).entryList(QDir::Files, QDir::Name);
        // Compared element by element with a listing sorted by name, so this list must stay in
        // that order: "code_statuses.json" precedes "code_statuses_ext.json" because '.' sorts
        // before '_'. A new data file needs an entry here and a row in dataFiles_data.
        const QStringList expected{u"buffer_statuses.json"_s,   u"card_statuses.json"_s,
                                   u"code_statuses.json"_s,     u"code_statuses_ext.json"_s,
                                   u"document_statuses.json"_s, u"document_types.json"_s,
                                   u"dropout_reasons.json"_s,   u"emission_types.json"_s,
                                   u"identifier_kinds.json"_s,  u"oksm.json"_s,
                                   u"package_levels.json"_s,    u"package_types.json"_s,
                                   u"permit_documents.json"_s,  u"product_groups.json"_s,
                                   u"receipt_results.json"_s,   u"release_methods.json"_s,
                                   u"report_statuses.json"_s,   u"withdrawal_reasons.json"_s};
        QCOMPARE(present, expected);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("expected");
        // Keeps the values in the order of the three columns. The name is what Qt Test prints for
        // a failing row.
        auto row = [](const char* name, const QString& routine, const QString& arg, const QString& expected) {
            QTest::newRow(name) << routine << arg << expected;
        };
        const QString td = u"TypeDocument"_s;
        row("doc first", td, u"AGGREGATION_DOCUMENT"_s, u"Агрегация"_s);
        row("doc csv", td, u"AGGREGATION_DOCUMENT_CSV"_s, u"Агрегация (csv)"_s);
        row("doc xml", td, u"LP_SHIP_GOODS_XML"_s, u"Отгрузка (xml)"_s);
        // \x63 is the Latin letter c, which looks the same as the Cyrillic letter expected in this
        // place. It is written as an escape to stay visible; retyped in Cyrillic, the comparison
        // would fail. The blank after it ends the escape.
        row("doc latin c", td, u"LP_SHIP_RECEIPT"_s, u"Отгрузка \x63 выводом из оборота"_s);
        row("doc latin c xml", td, u"LP_SHIP_RECEIPT_XML"_s, u"Отгрузка \x63 выводом из оборота (xml)"_s);
        // These two captions have no blank before the bracket, unlike "Агрегация (csv)" above.
        // Spacing is compared exactly.
        row("doc csd csv", td, u"LP_INTRODUCE_GOODS_CROSSBORDER_CSD_CSV"_s,
            u"Ввод в оборот. Трансграничная торговля (контракт)(csv)"_s);
        row("doc csd xml", td, u"LP_INTRODUCE_GOODS_CROSSBORDER_CSD_XML"_s,
            u"Ввод в оборот. Трансграничная торговля (контракт)(xml)"_s);
        row("doc export csv", td, u"EAS_CROSSBORDER_EXPORT_CSV"_s,
            u"Отгрузка в ЕАЭС с признанием КИ (экспорт) (csv)"_s);
        // The CSV variant has a caption but the XML one does not, so a suffix is not worked out
        // from the base code: the unlisted code comes back unchanged.
        row("doc export xml absent", td, u"EAS_CROSSBORDER_EXPORT_XML"_s, u"EAS_CROSSBORDER_EXPORT_XML"_s);
        row("doc no variants", td, u"LP_CANCEL_SHIPMENT_CSV"_s, u"LP_CANCEL_SHIPMENT_CSV"_s);
        row("doc last", td, u"UNIVERSAL_TRANSFER_DOCUMENT"_s, u"Универсальный передаточный документ (УПД)"_s);
        // Matching is by exact text, with neither case folding nor trimming; the argument returns
        // as it was given, trailing blank included.
        row("doc lower case", td, u"lk_receipt_cancel"_s, u"lk_receipt_cancel"_s);
        row("doc trailing blank", td, u"LK_RECEIPT "_s, u"LK_RECEIPT "_s);
        // A null QString compares equal to an empty one, so this row accepts either.
        row("doc empty", td, QString(), QString());

        const QString lk = u"LK_Prichina"_s;
        row("reason first", lk, u"DONATION"_s, u"Безвозмездная передача"_s);
        row("reason shared third key", lk, u"ENTERPRISE_USE"_s, u"Использование для собственных нужд"_s);
        row("reason excise", lk, u"OWN_USE_EXCISE"_s, u"Списание для собственных нужд с уплатой акциза"_s);
        row("reason remote", lk, u"REMOTE_SALE"_s, u"Дистанционная продажа"_s);
        row("reason remote return", lk, u"REMOTE_SALE_RETURN"_s, u"Возврат дистанционной продажи"_s);
        // The spellings with one L and with two are separate codes with different captions. Making
        // them alike would lose one of the two.
        row("reason one L", lk, u"KM_CANCELATION"_s, u"Списание при трансформации"_s);
        row("reason two L", lk, u"KM_CANCELLATION"_s,
            u"Аннулирование неиспользованных КМ по инициативе УОТ"_s);
        row("reason last", lk, u"REMAINS_CANCELLATION"_s,
            u"Аннулирование остатков, описанных по короткому атрибутивному составу"_s);
        row("reason unknown", lk, u"GIFT"_s, u"GIFT"_s);

        const QString sd = u"StatusDocument"_s;
        row("docstatus first", sd, u"IN_PROGRESS"_s, u"Проверяется"_s);
        // Shares its caption with IN_PROGRESS, so the code cannot be recovered from the caption.
        row("docstatus continuation", sd, u"WAIT_FOR_CONTINUATION"_s, u"Проверяется"_s);
        row("docstatus parse error", sd, u"PARSE_ERROR"_s, u"Обработан с ошибками"_s);
        row("docstatus undefined", sd, u"UNDEFINED"_s, u"Не определён"_s);
        row("docstatus last", sd, u"PARTIALLY"_s, u"Обработан частично"_s);
        row("docstatus lower", sd, u"success"_s, u"success"_s);

        const QString et = u"EmissionType"_s;
        row("emission first", et, u"LOCAL"_s, u"Производство РФ (LOCAL)"_s);
        row("emission last", et, u"COMMISSION"_s, u"Принят на комиссию (COMMISSION)"_s);
        // Listed emission types carry their code in brackets after the caption, while an unlisted
        // one comes back bare.
        row("emission unknown", et, u"IMPORT"_s, u"IMPORT"_s);
        row("emission empty", et, QString(), QString());

        const QString ext = u"StatusExtKM"_s;
        // This routine answers an unknown code with empty text instead of the code. EMPTY and the
        // unlisted EMITTED therefore look the same to a caller.
        row("ext empty marker", ext, u"EMPTY"_s, QString());
        row("ext first text", ext, u"WAIT_SHIPMENT"_s, u"Ожидает приемку"_s);
        row("ext last", ext, u"WAIT_REMARK"_s, u"Ожидает перемаркировку"_s);
        row("ext unknown", ext, u"EMITTED"_s, QString());

        const QString tu = u"TipUpak"_s;
        row("pack first", tu, u"UNIT"_s, u"Потребительская упаковка (UNIT)"_s);
        row("pack box level", tu, u"LEVEL2"_s, u"Упаковка 2-го уровня(Короб) (LEVEL2)"_s);
        row("pack kitu", tu, u"BOX"_s, u"Транспортная упаковка (КИТУ) (BOX)"_s);
        row("pack last", tu, u"ATK"_s, u"Агрегированный таможенный код (ATK)"_s);
        // The fallback wraps whatever was passed in brackets, so an empty argument still leaves
        // "()" at the end.
        row("pack unknown", tu, u"PALLET"_s, u"Не определен (PALLET)"_s);
        row("pack empty", tu, QString(), u"Не определен ()"_s);

        const QString km = u"StatusKM"_s;
        row("km first", km, u"EMITTED"_s, u"ЭМИТИРОВАН"_s);
        row("km shared", km, u"WITHDRAWN"_s, u"ВЫБЫЛ"_s);
        // The same code and caption as in StatusExtKM, but EMITTED is known only to StatusKM, so
        // the two routines cannot stand in for each other.
        row("km mixed case text", km, u"WAIT_SHIPMENT"_s, u"Ожидает приемку"_s);
        row("km last", km, u"FTS_CONTROL"_s, u"НА КОНТРОЛЕ ФТС"_s);
        row("km unknown", km, u"BLOCKED"_s, u"BLOCKED"_s);

        const QString rs = u"ReportStatus"_s;
        row("report first", rs, u"DRAFT"_s, u"Отчет получен СУЗ (Черновик)"_s);
        row("report last", rs, u"CHECK"_s, u"Выполняется проверка отчёта"_s);
        // Three outcomes: a listed status gives its caption, any other text a message with that
        // text in brackets, and an empty argument a message of its own about the request.
        row("report unknown", rs, u"draft"_s, u"Неизвестный статус (draft)"_s);
        row("report empty", rs, QString(), u"Ошибка в запросе"_s);

        const QString sz = u"StatusZakaz"_s;
        row("buffer first", sz, u"CREATED"_s, u"Создан"_s);
        row("buffer shared", sz, u"REJECTED"_s, u"Отклонен"_s);
        row("buffer last", sz, u"EXHAUSTED"_s, u"Получен"_s);
        // One fixed text serves both empty and unlisted input, so here the unknown code does not
        // reach the user.
        row("buffer empty", sz, QString(), u"Неизвестен"_s);
        row("buffer lower", sz, u"active"_s, u"Неизвестен"_s);

        const QString rm = u"EmissionTypeCode"_s;
        // Runs the other way, from caption to code, and the double quotes are part of the result.
        row("release first", rm, u"Производство в РФ"_s, u"\"PRODUCTION\""_s);
        row("release import", rm, u"Ввезен в РФ (Импорт)"_s, u"\"IMPORT\""_s);
        row("release last", rm, u"Вне производства, импорта"_s, u"\"REAPPLY\""_s);
        // Not found means a pair of quotes, a text of two characters, so a test for an empty
        // string would not notice the miss.
        row("release eaeu unlisted", rm, u"Ввезен в РФ из стран ЕАЭС"_s, u"\"\""_s);
        row("release trailing blank", rm, u"Перемаркировка "_s, u"\"\""_s);
        row("release empty", rm, QString(), u"\"\""_s);

        const QString pd = u"PermitDocName"_s;
        row("permit first", pd, u"CONFORMITY_CERTIFICATE"_s, u"Сертификат соответствия"_s);
        row("permit last", pd, u"STATE_REGISTRATION_CERTIFICATE"_s, u"Свидетельство о гос. регистрации"_s);
        row("permit unknown", pd, u"LICENSE"_s, u"LICENSE"_s);

        const QString tg = u"TovarGruppa"_s;
        row("group first", tg, u"lp"_s,
            u"Предметы одежды, бельё постельное, столовое, туалетное и кухонное"_s);
        // No blank after the comma: the caption is expected just as the routine gives it.
        row("group no comma blank", tg, u"beer"_s, u"Пиво,слабоалкогольные напитки"_s);
        // Has no caption here, although currentGroup_data expects GruppaId to give 7 for the same
        // group. The two routines do not cover the same groups.
        row("group pharma", tg, u"pharma"_s, u"Не определена"_s);
        row("group nicotindev", tg, u"nicotindev"_s, u"Не определена"_s);
        // The reverse case: a caption exists, but GruppaId gives an empty id for this group.
        row("group without id", tg, u"gadgets"_s, u"Ноутбуки и смартфоны"_s);
        row("group last", tg, u"clothes"_s, u"Одежда, белье"_s);
        row("group capitals", tg, u"LP"_s, u"Не определена"_s);
        row("group empty", tg, QString(), u"Не определена"_s);

        const QString cs = u"CardStatusText"_s;
        row("card first", cs, u"draft"_s, u"Черновик"_s);
        row("card last", cs, u"archived"_s, u"В архиве"_s);
        // The listed codes are lower case, so a capital letter is enough to miss.
        row("card capital", cs, u"Draft"_s, u"Не известно"_s);
        row("card empty", cs, QString(), u"Не известно"_s);

        const QString pl = u"PackLevelText"_s;
        row("level first", pl, u"trade-unit"_s, u"Потребительская (trade-unit)"_s);
        row("level last", pl, u"show-pack"_s, u"Шоу-пак (show-pack)"_s);
        // Unknown levels keep their code in brackets, whereas the card and identifier routines
        // answer with a fixed text.
        row("level unknown", pl, u"crate"_s, u"Не известен (crate)"_s);

        const QString ib = u"IdentifiedByText"_s;
        row("kind first", ib, u"gtin"_s, u"Глобальный штрих-код GTIN"_s);
        row("kind weighed", ib, u"ltin"_s, u"Локальный штрих-код LTIN (весовой)"_s);
        row("kind last", ib, u"barcode"_s, u"Штрих-код Barcode"_s);
        row("kind capitals", ib, u"GTIN"_s, u"Не известный код"_s);
    }

    void lookups()
    {
        QFETCH(QString, routine);
        QFETCH(QString, arg);
        QFETCH(QString, expected);
        QCOMPARE(lookup(routine, arg), expected);
    }

    void dropoutReason_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("code");
        QTest::newRow("first") << 0 << u"DEFECT"_s;
        QTest::newRow("trailing-blank caption") << 2 << u"QA_SAMPLES"_s;
        QTest::newRow("last in list") << 11 << u"CONFISCATION"_s;
        // Position 12 lies past the 12 captions of the list (0 to 11) but still has a code in the
        // table. Code that limits positions by the length of the caption list would lose it.
        QTest::newRow("table only") << 12 << u"OWN_USE_EXCISE"_s;
        QTest::newRow("past table") << 13 << QString();
        // -1 is the index a Qt combo box reports when nothing is selected. Like 13 and 255 it
        // gives an empty code rather than reading outside the table.
        QTest::newRow("nothing chosen") << -1 << QString();
        QTest::newRow("byte max") << 255 << QString();
    }

    void dropoutReason()
    {
        QFETCH(int, position);
        QFETCH(QString, code);
        QCOMPARE(Vocab::DropoutReason(position), code);
    }

    // The list's captions in order; position i of the list gives the code of row i.
    void dropoutReasonCaptions()
    {
        // The order matters as much as the text, since DropoutReason is given the position. The
        // blank after "Лабораторные образцы" belongs to the caption at position 2.
        const QStringList expected{u"Брак"_s,
                                   u"Истек срок годности"_s,
                                   u"Лабораторные образцы "_s,
                                   u"Отзыв с рынка"_s,
                                   u"Рекламации"_s,
                                   u"Тестирование продукта"_s,
                                   u"Демонстрационные образцы"_s,
                                   u"Другие причины"_s,
                                   u"Утрата товаров"_s,
                                   u"Уничтожение товаров"_s,
                                   u"Ликвидация предприятия"_s,
                                   u"Конфискация товаров"_s};
        QCOMPARE(Vocab::DropoutReasonCaptions(), expected);
        // indexOf gives 8 here. Were the caption missing it would give -1, whose code is empty,
        // and the comparison would fail.
        QCOMPARE(Vocab::DropoutReason(expected.indexOf(u"Утрата товаров"_s)), u"DAMAGE_LOSS"_s);
    }

    void kvitStatus_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        // The long texts contain CR LF line breaks, which the comparison includes.
        const QString duplicate = u"Указанный код является дубликатом. Причины:\r\n"
                                  u"1. Запрошена эмиссия одного и того же кода\r\n"
                                  u"2. В отчете о нанесении один код указан несколько раз\r\n"
                                  u"3. Получено несколько одинаковых отчетов"_s;
        const QString missing = u"Указанный код отсутствует в системе. Причины:\r\n"
                                u"1. Указана ТГ, которая не соответствует товарной группе кода маркировки\r\n"
                                u"2. Для кода отсутствует эмиссия\r\n"
                                u"3. Указан неверный формат кода"_s;
        const QString tariff = u"В отчете о нанесении указан тип тарифа, не поддерживаемый для данной ТГ"_s;
        // For code 0 the description plays no part: any text and none give the same result.
        QTest::newRow("0 any") << 0 << u"whatever"_s << u"Обработка кода завершена успешно"_s;
        QTest::newRow("0 empty") << 0 << QString() << u"Обработка кода завершена успешно"_s;
        QTest::newRow("1 duplicate") << 1 << u"Duplicate"_s << duplicate;
        // For codes 1 and 2 the description picks the text and must match exactly; a trailing
        // blank or a different first letter gives an empty result.
        QTest::newRow("1 duplicate blank") << 1 << u"Duplicate "_s << QString();
        QTest::newRow("1 utilised") << 1 << u"Code has already been utilised"_s << u"Код был нанесен ранее"_s;
        QTest::newRow("1 dropped") << 1 << u"CIS has already been dropped_out"_s << u"Код был списан ранее"_s;
        QTest::newRow("1 failed") << 1 << u"Document processing was failed"_s
                                  << u"Обработка документов прервана"_s;
        QTest::newRow("1 other") << 1 << u"Something"_s << QString();
        QTest::newRow("2 not exists") << 2 << u"Not exists KM"_s << missing;
        QTest::newRow("2 no emission")
            << 2 << u"There is no emission for code"_s << u"Отсутствует эмиссия кода"_s;
        QTest::newRow("2 case differs") << 2 << u"not exists KM"_s << QString();
        QTest::newRow("3 any") << 3 << u"x"_s << u"Указаны неверные (не валидные) данные для отчета"_s;
        // Numbers without an entry, here 5 and 10, give empty text whatever the description.
        QTest::newRow("5 gap") << 5 << u"x"_s << QString();
        QTest::newRow("10 gap") << 10 << QString() << QString();
        QTest::newRow("14 volume") << 14 << QString() << u"Не указан объем (AI335Y) товара"_s;
        QTest::newRow("41 paty") << 41 << u"Report not valid tag PATY"_s
                                 << u"В отчете указан неверный (не валидный) тип платности биллинга"_s;
        // Code 41 mixes two kinds of match: the PATY text is given in full, while the tariff text
        // is found by a phrase anywhere in the description, since the words around it vary.
        QTest::newRow("41 contains") << 41 << u"Tariff X is not supported by product group lp"_s << tariff;
        QTest::newRow("41 exactly the phrase") << 41 << u"is not supported by product group"_s << tariff;
        // Neither the full text nor the phrase fits, so there is no general text for code 41.
        QTest::newRow("41 other") << 41 << u"Report not valid"_s << QString();
        QTest::newRow("132 last") << 132 << u"x"_s
                                  << u"В отчете указано неверное описание условий хранения товара"_s;
        QTest::newRow("negative") << -1 << u"Duplicate"_s << QString();
    }

    void kvitStatus()
    {
        QFETCH(int, code);
        QFETCH(QString, description);
        QFETCH(QString, expected);
        QCOMPARE(Vocab::KvitStatus(code, description), expected);
    }

    void currentGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("param");
        // The parameter is a query string holding the group's number, or the path part "/all" when
        // there is none, so a caller can append either to an address.
        QTest::newRow("lp") << u"lp"_s << u"1"_s << u"?productGroupId=1"_s;
        QTest::newRow("pharma has a number") << u"pharma"_s << u"7"_s << u"?productGroupId=7"_s;
        QTest::newRow("two digits") << u"carparts"_s << u"46"_s << u"?productGroupId=46"_s;
        // The id is empty, yet the parameter carries 49. For this group and gadgets the parameter
        // cannot be built from GruppaId.
        QTest::newRow("furslp") << u"furslp"_s << QString() << u"?productGroupId=49"_s;
        QTest::newRow("gadgets") << u"gadgets"_s << QString() << u"?productGroupId=51"_s;
        // Has a caption in TovarGruppa but no number in either routine, so it ends up with the
        // same "/all" as an unknown group.
        QTest::newRow("clothes") << u"clothes"_s << QString() << u"/all"_s;
        QTest::newRow("unknown") << u"fish"_s << QString() << u"/all"_s;
        QTest::newRow("capitals") << u"LP"_s << QString() << u"/all"_s;
        QTest::newRow("empty") << QString() << QString() << u"/all"_s;
    }

    void currentGroup()
    {
        QFETCH(QString, group);
        QFETCH(QString, id);
        QFETCH(QString, param);
        QCOMPARE(Vocab::GruppaId(group), id);
        QCOMPARE(Vocab::GruppaIdParam(group), param);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it, as the next line does.
TEXTORIAN_TEST_MAIN(TestVocabularies)
#include "tst_vocabularies.moc"
