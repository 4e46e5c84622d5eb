/*
 * Checks the marketplace text functions by comparing their results with exact expected strings:
 * Russian plurals and dates, JSON and URL escaping, status names, and the error texts for Ozon and
 * Wildberries. Most checks are table-driven: Qt Test runs a slot ending in _data first, then calls
 * the slot of the same name once for each row. The error slots check two paths with one row, the
 * text that is returned and the text that the prompt records when the message is shown. Column
 * names and types are matched at run time, so a _data slot and its partner must change together.
 */
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsText.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace FbsUnit;

// The marketplace window's text routines, status names and error displays.
class TestFbsText : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row, not once per slot, so every row of the
    // error tables has a session of its own. The checks that expect exactly one recorded prompt
    // text rely on this.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // The number picks the noun form and is printed in front of it with its sign kept. The sign
    // plays no part in the choice: -11 goes with 11, -1 with 1 and -22 with 22.
    void pluralRu_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        // The last two digits are looked at before the last one. 111 ends in 1 but also in 11, so
        // it takes "заказов", while 101 and 21 take "заказ". The loop variable is declared qint64
        // because a streamed value must have the type of its column.
        for (qint64 n : {11, 12, 14, 19, 111, 114, 0, 5, 25, 100, -11})
            QTest::addRow("%lld", n) << n << QString::number(n) + u" заказов"_s;
        for (qint64 n : {1, 21, 101, -1})
            QTest::addRow("%lld", n) << n << QString::number(n) + u" заказ"_s;
        // Endings 2 to 4 take this form unless the last two digits are 12 to 14: 104 is here, 114
        // is in the first group.
        for (qint64 n : {2, 3, 4, 23, 104, -22})
            QTest::addRow("%lld", n) << n << QString::number(n) + u" заказа"_s;
    }
    void pluralRu()
    {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QCOMPARE(PluralRu(number, u"заказ"_s, u"заказа"_s, u"заказов"_s), text);
    }

    // Each input goes through both functions, since they need different lengths: DateRu needs the
    // 10 characters of the date, DateTimeRu the 16 up to the minutes. Shorter text is expected
    // back unchanged.
    void dates_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        // The time is taken as written, with no shift from UTC to local time, so the row does not
        // depend on the machine's time zone. Seconds are dropped and two blanks part date and
        // time.
        QTest::newRow("utc") << u"2024-03-05T10:20:30Z"_s << u"05.03.2024"_s << u"05.03.2024  10:20"_s;
        QTest::newRow("date only") << u"2024-03-05"_s << u"05.03.2024"_s << u"2024-03-05"_s;
        QTest::newRow("to minutes") << u"2024-12-31T23:59"_s << u"31.12.2024"_s << u"31.12.2024  23:59"_s;
        // One character short of the minutes: DateRu still finds its 10 characters, but DateTimeRu
        // returns the input as it came instead of showing half a time.
        QTest::newRow("15 characters") << u"2024-12-31T23:5"_s << u"31.12.2024"_s << u"2024-12-31T23:5"_s;
        QTest::newRow("9 characters") << u"2024-03-0"_s << u"2024-03-0"_s << u"2024-03-0"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void dates()
    {
        QFETCH(QString, iso);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QCOMPARE(DateRu(iso), date);
        QCOMPARE(DateTimeRu(iso), dateTime);
    }

    // The second JsonEscape input is split into two literals on purpose: joined, "\x1d" and "93"
    // would be read as one longer hex escape, and the separator would be lost.
    void textChecks()
    {
        QCOMPARE(JsonEscape(u"Платье \"Лето\" 42"_s), u"Платье \\\"Лето\\\" 42"_s);
        // A backslash or a group separator pasted in would break the JSON.
        QCOMPARE(JsonEscape(u"a\\b\x1d"
                            u"93\n"_s),
                 u"a\\\\b\\u001d93\\n"_s);
        // Empty text passes as digits only, so a caller that needs a number has to check for
        // emptiness itself.
        QVERIFY(IsDigitsOnly(QString()));
        QVERIFY(IsDigitsOnly(u"0123456789"_s));
        QVERIFY(!IsDigitsOnly(u"12 3"_s));
        QVERIFY(!IsDigitsOnly(u"١٢"_s)); // other scripts' digits are no digits here
    }

    // A city goes to the service as one query parameter, whatever it holds.
    void urlEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << u"Moscow-1.a_b~"_s << u"Moscow-1.a_b~"_s;
        // Each UTF-8 byte is escaped, not each character: "К" is the two bytes D0 9A and becomes
        // %D0%9A.
        QTest::newRow("cyrillic") << u"Краснодар"_s
                                  << u"%D0%9A%D1%80%D0%B0%D1%81%D0%BD%D0%BE%D0%B4%D0%B0%D1%80"_s;
        // Outer blanks go before encoding, and the inner one becomes %20 rather than a plus sign.
        QTest::newRow("blank inside, trimmed outside")
            << u" Нижний Новгород "_s
            << u"%D0%9D%D0%B8%D0%B6%D0%BD%D0%B8%D0%B9%20%D0%9D%D0%BE%D0%B2"
               u"%D0%B3%D0%BE%D1%80%D0%BE%D0%B4"_s;
        // Left as they are, "&" and "=" would add a cargoType parameter to the query and "#" would
        // end it. The percent sign itself becomes %25, so decoding gives back the same text.
        QTest::newRow("query characters")
            << u"a&cargoType=2#x?y+z/%"_s << u"a%26cargoType%3D2%23x%3Fy%2Bz%2F%25"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void urlEncode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(UrlEncode(text), encoded);
    }

    void statusNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("wb sorted") << u"wb"_s << u"sorted"_s << u"В пути в Ваш город"_s;
        QTest::newRow("wb carrier") << u"wb"_s << u"canceled_by_carrier"_s << u"Отменен первозчиком"_s;
        QTest::newRow("wb unknown") << u"wb"_s << u"lost"_s << u"lost"_s;
        QTest::newRow("supplier confirm") << u"supplier"_s << u"confirm"_s << u"На сборке"_s;
        // The lookup is case-sensitive: "confirm" has a name, "Confirm" does not and comes back as
        // it is.
        QTest::newRow("supplier unknown") << u"supplier"_s << u"Confirm"_s << u"Confirm"_s;
        QTest::newRow("return client") << u"return"_s << u"ClientReturn"_s << u"Возврат (после вручения)"_s;
        QTest::newRow("return unknown") << u"return"_s << u"Other"_s << u"Other"_s;
        QTest::newRow("statusEx wait") << u"statusEx"_s << u"WAIT_REMARK"_s << u"Ожидает перемаркировку"_s;
        // Unlike the other tables checked with an unknown value, StatusExName answers one with
        // empty text, the same as for EMPTY, so the caller cannot tell the two apart.
        QTest::newRow("statusEx empty") << u"statusEx"_s << u"EMPTY"_s << QString();
        QTest::newRow("statusEx unknown") << u"statusEx"_s << u"NEW_ONE"_s << QString();
        QTest::newRow("km emitted") << u"km"_s << u"EMITTED"_s << u"ЭМИТИРОВАН"_s;
        QTest::newRow("km applied") << u"km"_s << u"APPLIED"_s << u"НАНЕСЕН"_s;
        // RETIRED and WITHDRAWN share one name, so the shown text cannot be turned back into the
        // code.
        QTest::newRow("km retired") << u"km"_s << u"RETIRED"_s << u"ВЫБЫЛ"_s;
        QTest::newRow("km withdrawn") << u"km"_s << u"WITHDRAWN"_s << u"ВЫБЫЛ"_s;
        QTest::newRow("km created") << u"km"_s << u"CREATED"_s << u"CREATED"_s;
        QTest::newRow("km unknown") << u"km"_s << u"FROZEN"_s << u"FROZEN"_s;
        QTest::newRow("reason distance") << u"reason"_s << u"DISTANCE"_s << u"Дистанционная продажа"_s;
    }
    void statusNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, value);
        QFETCH(QString, text);
        // Every name used in the "table" column needs an entry here: QHash::value gives a null
        // function pointer for a missing key, and the call below would go through it.
        const QHash<QString, QString (*)(const QString&)> tables{{u"wb"_s, &WbStatusName},
                                                                 {u"supplier"_s, &WbSupplierStatusName},
                                                                 {u"return"_s, &OzonReturnTypeName},
                                                                 {u"statusEx"_s, &StatusExName},
                                                                 {u"km"_s, &StatusKM},
                                                                 {u"reason"_s, &LK_Prichina}};
        QCOMPARE(tables.value(table)(value), text);
    }

    void ozonErrors_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // With an empty answer the code alone decides: 0 means no HTTP answer came at all, while a
        // real status such as 502 is named with a request to repeat.
        QTest::newRow("no answer") << QString() << 0
                                   << u"Сервер API Озона не доступен или отсутствует интернет"_s;
        QTest::newRow("empty") << QString() << 502 << u"Ошибка (502). Повторите запрос позднее"_s;
        // A known message word is replaced by its own Russian text, with neither the status text
        // nor the server's words added. The number shown is the answer's code 3, not the HTTP
        // status 400.
        QTest::newRow("known") << uR"({"code":3,"message":"INVALID_POSTING_STATE","details":[]})"_s << 400
                               << u"ОШИБКА 3: Не допустимый статус отправления для добавления КИЗ"_s;
        QTest::newRow("batch") << uR"({"code":3,"message":"NO_POSTINGS_FOR_BATCH_DOWNLOAD"})"_s << 400
                               << u"ОШИБКА 3: В запросе нет заказов со статусом \"Ожидает отгрузки\""_s;
        QTest::newRow("number") << uR"({"code":5,"message":"POSTING_NUMBERS_IS_INCORRECT_FOR_COMPANY"})"_s
                                << 404 << u"ОШИБКА 5: Номер отправления имеет не корректный формат"_s;
        // The marketplace's words in English follow what the status means in Russian.
        QTest::newRow("english") << uR"({"code":16,"message":"Client-Id and Api-Key headers are required"})"_s
                                 << 401
                                 << u"ОШИБКА 16: Не авторизован, в запросе отсутствует apikey/token\r\n"
                                    u"Ответ сервера OZON: Client-Id and Api-Key headers are required"_s;
        // Words already in Russian stand alone, without the status text and the "Ответ сервера"
        // line that English words get.
        QTest::newRow("russian") << uR"({"code":7,"message":"Товар не найден"})"_s << 404
                                 << u"ОШИБКА 7: Товар не найден"_s;
        // Without its own code or message the answer is told by the HTTP status.
        QTest::newRow("members missing") << u"{}"_s << 500 << u"ОШИБКА 500: Внутренняя ошибка сервера"_s;
        // The "error" member is not read as a message: its words "rate limit" do not appear in the
        // expected text.
        QTest::newRow("429 of a gateway")
            << uR"({"error":"rate limit"})"_s << 429 << u"ОШИБКА 429: Превышен лимит запросов к API"_s;
        // Number and words fall back separately: the answer's 8 is kept, while the empty message
        // is replaced by the text for status 429.
        QTest::newRow("code without message")
            << uR"({"code":8,"message":""})"_s << 429 << u"ОШИБКА 8: Превышен лимит запросов к API"_s;
        QTest::newRow("message without code")
            << uR"({"message":"Too many requests"})"_s << 429
            << u"ОШИБКА 429: Превышен лимит запросов к API\r\nОтвет сервера OZON: Too many requests"_s;
        const QString page =
            u"<html><head><title>502 Bad Gateway</title></head><body>"_s + QString(400, u'x');
        // A page by its words: the head goes, the body's text is cut to 300 characters.
        // A status outside the table of texts is told as the server's error.
        QTest::newRow("html page")
            << page << 502
            << u"ОШИБКА 502: Сервер API Озона ответил ошибкой\r\nОтвет сервера OZON: "_s + QString(300, u'x');
        // Valid JSON that is not an object has no members to read, so it is shown as plain text.
        QTest::newRow("array") << u"[1,2]"_s << 500
                               << u"ОШИБКА 500: Внутренняя ошибка сервера\r\nОтвет сервера OZON: [1,2]"_s;
        // An answer that is no text is told by its size, never by its bytes.
        QTest::newRow("binary") << QString::fromUtf8(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)) << 200
                                << u"ОШИБКА 200: ответ сервера не удалось прочитать (16 байт)"_s;
        QTest::newRow("control characters in the message")
            << uR"({"code":3,"message":"bad\u0000\u0007 state"})"_s << 400
            << u"ОШИБКА 3: Ошибка в параметрах запроса\r\nОтвет сервера OZON: bad state"_s;
        // A message that shows one thing and says another: an override turning
        // "exe.txt" round, zero-width and tag characters, a soft hyphen, a Hangul filler.
        QTest::newRow("invisible characters in the message")
            << uR"({"code":"\u202Eexe\u200B","message":"Файл\u00AD \u2066txt.exe\u2069\uDB40\uDC41\u3164"})"_s
            << 400 << u"ОШИБКА exe: Файл txt.exe"_s;
        QTest::newRow("invisible characters in a plain answer")
            << u"Ошибка \u202Eшлюза\uFEFF"_s << 502 << u"ОШИБКА 502: Ошибка шлюза"_s;
    }
    // The returned text and the shown one must be the same, and the list comparison also fails if
    // the message is shown twice or not at all.
    void ozonErrors()
    {
        QFETCH(QString, answer);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(OzonErrorText(answer, code), text);
        OzonErrorMessage(answer, code);
        QCOMPARE(prompt->texts(), QStringList{text});
    }

    // The hint is the number put into the "Следующий запрос" line. The 429 rows that have one
    // expect this line at the end.
    void wbErrors_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no answer") << QString() << QString() << 0
                                   << u"Сервер API Wildberries не доступен или отсутствует интернет"_s;
        QTest::newRow("empty") << QString() << QString() << 409
                               << u"Ошибка (409). Повторите запрос позднее"_s;
        // This detail is replaced as a whole by one fixed sentence, without number, status text or
        // the hint "5".
        QTest::newRow("scope")
            << uR"({"title":"forbidden","detail":"scope is not allowed for this resource"})"_s << u"5"_s
            << 401 << u"Токен API не позволяет выполнить данный запрос"_s;
        // The title and the detail each get a line of their own below the status text.
        QTest::newRow("title") << uR"({"title":"not found","detail":"order not found","status":404})"_s
                               << QString() << 404
                               << u"ОШИБКА (404): Запрашиваемая информация не найдена\r\n"
                                  u"Ответ сервера Wildberries: not found\r\norder not found"_s;
        QTest::newRow("russian") << uR"({"title":"Ошибка","detail":"Поставка не найдена"})"_s << QString()
                                 << 404 << u"ОШИБКА (404): Ошибка\r\nПоставка не найдена"_s;
        QTest::newRow("limited")
            << uR"({"title":"too many requests","detail":"Limited by global limiter"})"_s << u"12"_s << 429
            << u"ОШИБКА (429): Превышен лимит запросов к API\r\nОтвет сервера Wildberries: too many "
               u"requests\r\nLimited by global limiter\r\n"
               u"Превышен лимит запросов. Следующий запрос можно выполнить через 12 ms"_s;
        // The limit counts characters, not bytes: 300 letters "я" are 600 bytes in UTF-8. As the
        // page's words are Russian, no status text precedes them.
        const QString page = u"<html>"_s + QString(500, u'я');
        QTest::newRow("html page") << page << QString() << 502 << u"ОШИБКА (502): "_s + QString(300, u'я');
        // Without words of its own the answer is told by the HTTP status.
        QTest::newRow("429 of {}") << u"{}"_s << QString() << 429
                                   << u"ОШИБКА (429): Превышен лимит запросов к API"_s;
        QTest::newRow("{} limited")
            << u"{}"_s << u"3"_s << 429
            << u"ОШИБКА (429): Превышен лимит запросов к API\r\nПревышен лимит запросов. "
               u"Следующий запрос можно выполнить через 3 ms"_s;
        QTest::newRow("binary") << QString::fromUtf8(QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10))
                                << QString() << 200
                                << u"ОШИБКА (200): ответ сервера не удалось прочитать (10 байт)"_s;
        // A single zero byte is not an empty answer. Without the explicit length the array would
        // be empty, and the row would check the "Повторите запрос" text instead.
        QTest::newRow("one byte") << QString::fromUtf8(QByteArray("\0", 1)) << QString() << 200
                                  << u"ОШИБКА (200): ответ сервера не удалось прочитать (1 байт)"_s;
        QTest::newRow("control characters in the title")
            << uR"({"title":"bad\u0000\u001b state","detail":"x"})"_s << QString() << 400
            << u"ОШИБКА (400): Ошибка в параметрах запроса\r\nОтвет сервера Wildberries: bad state\r\nx"_s;
        QTest::newRow("invisible characters in the title and detail")
            << uR"({"title":"Платье \u202Eexe.txt\u202C летнее\u180E","detail":"\u206Aнет\u034F \uFFF9доступа\uFFFB"})"_s
            << QString() << 400 << u"ОШИБКА (400): Платье exe.txt летнее\r\nнет доступа"_s;
        // A hint of "0" is still a hint and gets its line; only an empty one leaves it out, as in
        // the row "429 of {}".
        QTest::newRow("page limited")
            << u"rate limited"_s << u"0"_s << 429
            << u"ОШИБКА (429): Превышен лимит запросов к API\r\nОтвет сервера Wildberries: rate "
               u"limited\r\nПревышен лимит запросов. Следующий запрос можно выполнить через 0 ms"_s;
    }
    void wbErrors()
    {
        QFETCH(QString, answer);
        QFETCH(QString, hint);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(WbErrorText(answer, hint, code), text);
        WbErrorMessage(answer, hint, code);
        QCOMPARE(prompt->texts(), QStringList{text});
    }

    // A large or deeply nested answer is not parsed and never cuts a character in two.
    void errorReaderIsBounded()
    {
        // Parsing 100000 open brackets could exhaust the stack of a recursive reader. The expected
        // text is the raw start of the answer, cut to 300 characters.
        const QString deep = QString(100000, u'[');
        const QString lead = u"Внутренняя ошибка сервера\r\nОтвет сервера "_s;
        QCOMPARE(OzonErrorText(deep, 500), u"ОШИБКА 500: "_s + lead + u"OZON: "_s + deep.left(300));
        // The object is valid JSON, and the blanks push it past the limit. Had it been parsed, the
        // text would show "t" and "d" on two lines; instead the raw start is expected, 26
        // characters of JSON and 274 blanks.
        QString big = uR"({"title":"t","detail":"d"})"_s + QString(kMaxErrorAnswerBytes, u' ');
        QCOMPARE(WbErrorText(big, QString(), 500),
                 u"ОШИБКА (500): "_s + lead + u"Wildberries: "_s + big.left(300));
        // The emoji takes two UTF-16 units, at positions 299 and 300. A plain cut at 300 would
        // keep half of the pair, so the whole character is dropped and 299 letters remain.
        const QString emoji = QString(299, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80");
        QCOMPARE(WbErrorText(emoji, QString(), 500),
                 u"ОШИБКА (500): "_s + lead + u"Wildberries: "_s + QString(299, u'a'));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it;
// without that its meta-object would be missing.
TEXTORIAN_TEST_MAIN(TestFbsText)
#include "tst_fbstext.moc"
