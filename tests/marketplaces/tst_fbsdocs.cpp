/*
 * Checks the functions that build the withdrawal and return documents and read the services'
 * answers, by passing in literal values and comparing the exact text that comes out. No window,
 * base or network takes part, so each case stands alone. Most document cases start from row(),
 * which fills a complete code row, and then change the one field under test. Documents and request
 * bodies are compared as whole texts, so the order of members, the quoting and the escaping are
 * part of what is fixed here. Prices and result notices run from tables, where an optional without
 * a value means "not a number" or "nothing to show".
 */
#include "marketplaces/FbsDocs.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace FbsUnit;
using platform::BalloonKind;

namespace {

// Ten digits, the length of an organisation's INN. The tests also use a twelve-digit one, both as
// an entrepreneur's document and as an owner who is somebody else.
const QString kInn = u"7707083893"_s;

// Fills the fields by position, so the order here must follow the order in which CodeRow declares
// them. The posting, the price and the date are fixed valid values with two spaces inside, as the
// parsing functions expect to meet them; a test that needs others overwrites the field afterwards.
CodeRow row(const QString& code, const QString& status, const QString& reason, const QString& owner,
            const QString& group = u"lp"_s)
{
    return CodeRow{code,
                   status,
                   reason,
                   owner,
                   group,
                   u"0112233445-0001-1"_s,
                   u"1390.00  RUB"_s,
                   u"17.05.2024  10:20"_s};
}

} // namespace

// The marketplace window's operator documents without the window: prices, the two
// documents, the reasons told, the result notices and the answers read.
class TestFbsDocs : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the price text, whether it reads as a number, its value in kopecks and the
    // roubles with a comma. For example "12.5  RUB" is 1250 kopecks and is printed as "12,50".
    void priceKopecks_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("number");
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("roubles");
        QTest::addRow("points") << u"1390.00  RUB"_s << true << qint64(139000) << u"1390,00"_s;
        QTest::addRow("no fraction") << u"1390  RUB"_s << true << qint64(139000) << u"1390,00"_s;
        QTest::addRow("four places") << u"1390.0000  RUB"_s << true << qint64(139000) << u"1390,00"_s;
        QTest::addRow("one place") << u"12.5  RUB"_s << true << qint64(1250) << u"12,50"_s;
        // A comma is accepted as the decimal sign just as a point is.
        QTest::addRow("a kopeck") << u"0,01  RUB"_s << true << qint64(1) << u"0,01"_s;
        QTest::addRow("zero") << u"0  RUB"_s << true << qint64(0) << u"0,00"_s;
        // The space between thousands is dropped, while the two spaces before the currency still
        // end the number.
        QTest::addRow("thousands") << u"1 234,56  RUB"_s << true << qint64(123456) << u"1234,56"_s;
        // 10.005 roubles are 1000.5 kopecks and the half goes up to 1001. The value has no exact
        // binary form, so computing it through a double can land just below the half and give
        // 1000.
        QTest::addRow("rounded") << u"10.005  RUB"_s << true << qint64(1001) << u"10,01"_s;
        // A price in another currency is readable but counts as zero, so the result holds 0 rather
        // than no value.
        QTest::addRow("another currency") << u"1390  USD"_s << true << qint64(0) << u"0,00"_s;
        // Text that is no number gives no value, which is what lets a document refuse it. The
        // printed form has no such state and shows "0,00".
        QTest::addRow("letters") << u"дорого  RUB"_s << false << qint64(0) << u"0,00"_s;
        QTest::addRow("two points") << u"1.2.3  RUB"_s << false << qint64(0) << u"0,00"_s;
        // An empty price counts as zero, not as an unreadable one.
        QTest::addRow("empty") << QString() << true << qint64(0) << u"0,00"_s;
    }
    void priceKopecks()
    {
        QFETCH(QString, price);
        QFETCH(bool, number);
        QFETCH(qint64, kopecks);
        QFETCH(QString, roubles);
        const std::optional<qint64> got = PriceKopecks(price);
        QCOMPARE(got.has_value(), number);
        // Reading the optional without a value is undefined, so the kopecks are compared only when
        // a number is expected.
        if (number)
            QCOMPARE(*got, kopecks);
        QCOMPARE(PriceRoubles(price, QChar(',')), roubles);
    }

    // The withdrawal document byte for byte for an organisation and an entrepreneur.
    void withdrawalDocument_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QByteArray>("place");
        // The same KPP is passed in for both rows. It appears for the ten-digit INN and is left
        // out for the twelve-digit one, since an entrepreneur has none.
        QTest::addRow("organisation") << kInn << QByteArray("\"fias_id\":\"f-1\",\"kpp\":\"770701001\",");
        QTest::addRow("entrepreneur") << u"500100732259"_s << QByteArray("\"fias_id\":\"f-1\",");
    }
    void withdrawalDocument()
    {
        QFETCH(QString, inn);
        QFETCH(QByteArray, place);
        // The quote inside this code must be escaped in the JSON, or the document would break at
        // that point.
        CodeRow quoted = row(u"0104601234567890215\"ab"_s, u"В ОБОРОТЕ"_s, QString(), inn);
        // Becomes "123456" in the document: the cost is written in kopecks, as a quoted number.
        quoted.price = u"1 234,56  RUB"_s;
        quoted.posting = u"0112233445-0002-1"_s;
        // The INN and the place are given with spaces around them, and the expected text has them
        // trimmed.
        const Built built = DistanceWithdrawalDocument(
            u" "_s + inn + u" "_s, u" f-1 "_s, u"770701001"_s, QDate(2024, 5, 20),
            {row(u"0104601234567890215abc"_s, u"В ОБОРОТЕ"_s, QString(), inn), quoted});
        QVERIFY(built.error.isEmpty());
        // The document date comes from the row's own date, "17.05.2024  10:20", with the time
        // dropped to midnight; "action_date" below comes from the date passed to the function.
        const QByteArray product = "{\"cis\":\"0104601234567890215abc\",\"product_cost\":\"139000\","
                                   "\"primary_document_type\":\"OTHER\","
                                   "\"primary_document_number\":\"0112233445-0001-1\",\"primary_document_"
                                   "date\":\"2024-05-17T00:00:00.000Z\","
                                   "\"primary_document_custom_name\":\"Заказ FBS OZON\"}";
        // The short middle piece is a backslash and a quote, the form in which the quote in the
        // code has to appear.
        const QByteArray second = "{\"cis\":\"0104601234567890215"
                                  "\\\""
                                  "ab\",\"product_cost\":\"123456\",\"primary_document_type\":\"OTHER\","
                                  "\"primary_document_number\":\"0112233445-0002-1\",\"primary_document_"
                                  "date\":\"2024-05-17T00:00:00.000Z\","
                                  "\"primary_document_custom_name\":\"Заказ FBS OZON\"}";
        // The products stand in the order of the rows passed in. Both sides are turned into
        // QString, so a mismatch is printed as readable text.
        QCOMPARE(QString::fromUtf8(built.document),
                 QString::fromUtf8("{\"inn\":\"" + inn.toUtf8() +
                                   "\",\"action\":\"DISTANCE\",\"action_date\":\"2024-05-20\"," + place +
                                   "\"products\":[" + product + "," + second + "]}"));
    }

    // A price or a shipment date that is none stops the document and names the posting.
    void withdrawalRefused()
    {
        // The error quotes both the posting and the faulty price, so the user can find the order.
        // No partial document is returned beside it.
        CodeRow badPrice = row(u"010460123456789021A"_s, u"В ОБОРОТЕ"_s, QString(), kInn);
        badPrice.price = u"дорого  RUB"_s;
        Built built = DistanceWithdrawalDocument(kInn, QString(), QString(), QDate(2024, 5, 20), {badPrice});
        QVERIFY(built.document.isEmpty());
        QVERIFY(built.error.contains(u"0112233445-0001-1"_s));
        QVERIFY(built.error.contains(u"дорого"_s));
        // The price is valid here, so the refusal can only come from the date.
        CodeRow badDate = row(u"010460123456789021A"_s, u"В ОБОРОТЕ"_s, QString(), kInn);
        badDate.deadline = u"скоро"_s;
        built = DistanceWithdrawalDocument(kInn, QString(), QString(), QDate(2024, 5, 20), {badDate});
        QVERIFY(built.document.isEmpty());
        QVERIFY(built.error.contains(u"скоро"_s));
        // A blank place leaves out "fias_id"; the KPP stands on its own.
        built = DistanceWithdrawalDocument(kInn, u" "_s, u"770701001"_s, QDate(2024, 5, 20), {});
        // With no rows the function still builds a document, with an empty product list.
        QCOMPARE(built.document,
                 QByteArray("{\"inn\":\"7707083893\",\"action\":\"DISTANCE\",\"action_date\":\"2024-05-20\","
                            "\"kpp\":\"770701001\",\"products\":[]}"));
    }

    // Each code becomes an entry of its own with "paid" false, a quote inside a code is escaped,
    // and the spaces around the INN are trimmed.
    void returnDocument()
    {
        QCOMPARE(
            ReturnDocument({u"010460123456789021A\"1"_s, u"010460123456789021B"_s}, u" 7707083893 "_s),
            QByteArray(
                "{\"products_list\":[{\"ki\":\"010460123456789021A"
                "\\\""
                "1\",\"paid\":false},"
                "{\"ki\":\"010460123456789021B\",\"paid\":false}],\"return_type\":\"REMOTE_SALE_RETURN\","
                "\"trade_participant_inn\":\"7707083893\"}"));
    }

    // Who may go back or out, and the reasons told for the others, in their order.
    void reasons()
    {
        // The first four rows each fail a return for a different reason; the last two may go back
        // and differ only in their group. A row counts once, under the first reason that fits: the
        // first one has neither code nor owner, yet is counted only as not tied to an order.
        const QList<CodeRow> rows{row(QString(), QString(), QString(), QString()),
                                  row(u"A"_s, u"ВЫБЫЛ"_s, u"Дистанционная продажа"_s, u"500100732259"_s),
                                  row(u"B"_s, u"В ОБОРОТЕ"_s, QString(), kInn),
                                  row(u"C"_s, u"ВЫБЫЛ"_s, u"Розничная продажа"_s, kInn),
                                  row(u"D"_s, u"ВЫБЫЛ"_s, u"Дистанционная продажа"_s, kInn, u"shoes"_s),
                                  row(u"E"_s, u"ВЫБЫЛ"_s, u"Дистанционная продажа"_s, kInn)};
        QCOMPARE(ReturnReasons(rows, kInn),
                 u"ПРИЧИНЫ, ПО КОТОРЫМ НЕЛЬЗЯ ВЕРНУТЬ КИЗ В ОБОРОТ\r\n\r\n"
                 "1\t : КИЗ не привязан к заказу\r\n"
                 "1\t : Вы не являетесь владельцем КИЗ\r\n"
                 "1\t : КИЗ в статусе, отличном от ВЫБЫЛ\r\n"
                 "1\t : КИЗ выбыли по причине, отличной от дистанционной продажи"_s);
        // For a withdrawal the same rows fall differently. The first has no code and A has another
        // owner, which is told before its status; C, D and E are the three with the wrong status,
        // and B alone may go out.
        QCOMPARE(WithdrawalReasons(rows, kInn), u"ПРИЧИНЫ, ПО КОТОРЫМ НЕЛЬЗЯ ВЫВЕСТИ КИЗ ИЗ ОБОРОТA\r\n\r\n"
                                                "1\t : КИЗ не привязаны к заказу\r\n"
                                                "1\t : Вы не являетесь владельцем КИЗ\r\n"
                                                "3\t : КИЗ в статусе, отличном от \"В ОБОРОТЕ\"\r\n"_s);
        // D with "shoes" stands before E with "lp" in the rows, but the expected list starts with
        // "lp": the groups do not come in row order.
        QCOMPARE(GroupsOf(rows, [](const CodeRow& r) { return Returnable(r, kInn); }),
                 (QStringList{u"lp"_s, u"shoes"_s}));
        QCOMPARE(GroupsOf(rows, [](const CodeRow& r) { return Withdrawable(r, kInn); }),
                 QStringList{u"lp"_s});
        // When every row may go back there is nothing to tell, and the heading is left out too.
        QVERIFY(ReturnReasons({row(u"E"_s, u"ВЫБЫЛ"_s, u"Дистанционная продажа"_s, kInn)}, kInn).isEmpty());
    }

    // Each row gives the HTTP status and the answer, then the notice expected from them. The good
    // outcomes use the information title together with the Warning kind, so title and kind have to
    // be checked separately.
    void resultNotices_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const QString info = u"Textorian информация"_s;
        const QString error = u"Textorian ошибка"_s;
        QTest::addRow("checked") << 200 << u"{\"status\":\"CHECKED_OK\"}"_s << true << info
                                 << u"Документ возврата в оборот успешно обработан"_s
                                 << int(BalloonKind::Warning);
        // An answer wrapped in a list must read the same as the bare object in the row above.
        QTest::addRow("as a list") << 200 << u"[{\"number\":\"1\",\"status\":\"CHECKED_OK\"}]"_s << true
                                   << info << u"Документ возврата в оборот успешно обработан"_s
                                   << int(BalloonKind::Warning);
        QTest::addRow("waits") << 200 << u"{\"status\":\"WAIT_FOR_CONTINUATION\"}"_s << true << info
                               << u"Документ возврата в оборот находится на проверке"_s
                               << int(BalloonKind::Warning);
        // The HTTP status is 200, yet the document was refused: the answer's own status decides,
        // and its "errors" text is shown as it stands.
        QTest::addRow("refused") << 200 << u"{\"status\":\"CHECKED_NOT_OK\",\"errors\":\"КИЗ не найден\"}"_s
                                 << true << error << u"КИЗ не найден"_s << int(BalloonKind::Error);
        // No notice is due while the document is still being worked on. The blanks and the 0 are
        // only fillers, as the test returns before it compares them.
        QTest::addRow("in progress") << 200 << u"{\"status\":\"IN_PROGRESS\"}"_s << false << QString()
                                     << QString() << 0;
        // A document just sent may not be found yet, so this 404 is told as still being processed
        // and not as an error.
        QTest::addRow("not yet there")
            << 404 << u"{\"error_message\":\"Документ не найден в ГИС МТ\"}"_s << true << info
            << u"Документ возврата в оборот обрабатывается. Проверьте результат в журнале документов"_s
            << int(BalloonKind::Warning);
        QTest::addRow("error") << 403 << u"{\"error_message\":\"Нет доступа\"}"_s << true << error
                               << u"Документ возврата в оборот обработан с ошибкой (403) Нет доступа"_s
                               << int(BalloonKind::Error);
        // An answer that is no JSON gives no message to quote, so the text ends with the code in
        // brackets and a space.
        QTest::addRow("not json") << 502 << u"<html>"_s << true << error
                                  << u"Документ возврата в оборот обработан с ошибкой (502) "_s
                                  << int(BalloonKind::Error);
    }
    void resultNotices()
    {
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, kind);
        const std::optional<DocNotice> notice = DocResultNotice(code, answer);
        QCOMPARE(notice.has_value(), shown);
        // Without a notice there is nothing to dereference, so the test stops here.
        if (!shown)
            return;
        QCOMPARE(notice->title, title);
        QCOMPARE(notice->text, text);
        QCOMPARE(int(notice->kind), kind);
    }

    void returnsAnswer()
    {
        // The third entry is the number 7 and not an object; it is skipped without spoiling the
        // two around it.
        const QList<OzonReturn> returns = *ReadOzonReturns(
            QString::fromUtf8("{\"returns\":[{\"posting_number\":\"P-1\",\"type\":\"FullReturn\",\"return_"
                              "reason_name\":\"Брак\","
                              "\"place\":{\"name\":\"ПВЗ\"},\"product\":{\"offer_id\":\"A-1\",\"name\":"
                              "\"Платье\",\"price\":{\"price\":\"10.00\",\"currency_code\":\"RUB\"}},"
                              "\"logistic\":{\"return_date\":\"2024-05-17T10:20:00Z\"}},"
                              "{\"posting_number\":\"P-2\",\"type\":\"Mystery\"}, 7]}"));
        QCOMPARE(returns.size(), 2);
        // The article and the name are joined with three spaces, and the price and its currency
        // below with one.
        QCOMPARE(returns[0].product, u"A-1   Платье"_s);
        QCOMPARE(returns[0].price, u"10.00 RUB"_s);
        QCOMPARE(returns[0].type, u"Отказ (при вручении)"_s);
        // The time is only rewritten, not moved to another zone: 10:20 UTC stays 10:20.
        QCOMPARE(returns[0].returnDate, u"17.05.2024  10:20"_s);
        // A date missing from the answer gives an empty text.
        QVERIFY(returns[0].finalMoment.isEmpty());
        // A type without a translation is passed on as it came, so a new kind of return still
        // shows something.
        QCOMPARE(returns[1].type, u"Mystery"_s);
        // A list missing or of another kind found nothing; an answer that is no object
        // is none.
        QVERIFY(ReadOzonReturns(u"{\"returns\":{}}"_s).value().isEmpty());
        QVERIFY(ReadOzonReturns(u"{}"_s).value().isEmpty());
        // No value means that the answer could not be read, which callers can tell from an empty
        // list. JSON with a list at the top counts as unreadable too.
        QVERIFY(!ReadOzonReturns(u"not json"_s));
        QVERIFY(!ReadOzonReturns(u"[]"_s));
        QVERIFY(ReadOzonReturns(u"{\"returns\":[]}"_s).value().isEmpty());
        // The end of the period is the last second of its day, so returns of 31 May are included;
        // "last_id" 0 asks from the beginning.
        QCOMPARE(
            OzonReturnsBody(QDate(2024, 5, 1), QDate(2024, 5, 31)),
            QString::fromUtf8(
                "{\"filter\":{\"logistic_return_date\":{\"time_from\":\"2024-05-01T00:00:00Z\",\"time_to\":"
                "\"2024-05-31T23:59:59Z\"},\"return_schema\":\"FBS\"},\"limit\":500,\"last_id\":0}"));
    }

    void codeAnswers()
    {
        // Character 29 is the group separator that ends a variable-length field in a marking code.
        // The code is trimmed and cut at it, so "91EE10" is not sent, and the blank entry is
        // dropped: three inputs give two codes.
        const QChar gs(29);
        QCOMPARE(CisInfoListBody({u" 010460123456789021A"_s + gs + u"91EE10"_s, u"  "_s, u"B\"1"_s}),
                 QString::fromUtf8("[\"010460123456789021A\",\"B"
                                   "\\\""
                                   "1\"]"));
        // The first entry has a status and no error, the second an error and only the requested
        // code, so the two differ in which members they lack.
        const QString answer =
            QString::fromUtf8("[{\"cisInfo\":{\"requestedCis\":\"A\",\"cis\":\"A\",\"status\":\"RETIRED\"}},"
                              "{\"cisInfo\":{\"requestedCis\":\"B\"},\"errorMessage\":\"Код не найден\"}]");
        QCOMPARE(ReadCisInfos(answer).size(), 2);
        // The same list is also accepted inside an object, under "results".
        QCOMPARE(ReadCisInfos(u"{\"results\":"_s + answer + u"}"_s).size(), 2);
        // The entry has no "cis" of its own, so the requested code takes its place and the answer
        // can still be matched to its row.
        QCOMPARE(ReadCisInfos(answer)[1].cis, u"B"_s);
        // Every code gets a line, including A, which has no error and so ends with nothing after
        // the colon.
        QCOMPARE(CisErrorsText(answer), u"КИЗ A, Ошибка: \r\nКИЗ B, Ошибка: Код не найден\r\n"_s);
    }

    void groupCodes()
    {
        // The accepted codes are plain lower-case Latin words.
        for (const QString& good : {u"lp"_s, u"shoes"_s, u"milk"_s, u"bicycle"_s})
            QVERIFY2(IsGroupCode(good), qPrintable(good));
        // Refused are the empty text, codes holding signs such as "&", "=", "/" or a dot, and
        // letters outside the Latin alphabet. "lp " is refused as well: the check does not trim,
        // so a caller has to do that first.
        for (const QString& bad : {QString(), u"lp&pg=milk"_s, u"../x"_s, u"lp "_s, u"обувь"_s})
            QVERIFY2(!IsGroupCode(bad), qPrintable(bad));
    }
};

TEXTORIAN_TEST_MAIN(TestFbsDocs)
#include "tst_fbsdocs.moc"
