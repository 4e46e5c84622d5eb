/*
 * Follows the report on one marking code from the operator's answer to the window and the saved
 * file. Some tests call CisReport directly with canned answers: PrintInfoOneCis and
 * PrintHistoryCis add coloured lines to a Report, whose texts, positions and colours are then
 * compared. Others go the whole way, from a code in the grid of Markirovka through the click on
 * SUZ_Form and HTTP to the fake operator, and on to InfoKM. These need createForms() first,
 * because they reach the forms through global pointers. Fixed texts are spelled out, while coded
 * values are looked up in Vocab as the expected text is built.
 */
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/CisReport.h"
#include "operator/InfoKM.h"
#include "operator/OperatorToken.h"
#include "operator/SUZ_Form.h"
#include "operator/Vocabularies.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Report labels fill 40 columns and the value follows. leftJustified() does not cut by default, so
// a longer label comes back whole and pushes its value to the right.
QString pad(const QString& s, int width = 40)
{
    return s.leftJustified(width, u' ');
}

// Reads as 01, the 14-digit GTIN 04600000000017, 21 and the serial 5AAAAAAAAAAAA. The tests expect
// the EAN 4600000000017, which is the GTIN without its leading zero.
const QString kCode = u"0104600000000017215AAAAAAAAAAAA"_s;

} // namespace

// The code-information report (its text and colours) and window, and the session
// window's command that fills it from the fake operator.
class TestInfoKM : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    // The lines of a report as "text" and as "colour name|text".
    static QStringList texts(const CisReport::Report& r)
    {
        QStringList out;
        for (const auto& l : r.lines)
            out << l.text;
        return out;
    }
    // Gives the colour of the first line with this beginning. If there is none the result is an
    // invalid QColor, so a missing line cannot pass for one in a valid colour.
    static QColor colorOf(const CisReport::Report& r, const QString& startsWith)
    {
        for (const auto& l : r.lines)
            if (l.text.startsWith(startsWith))
                return l.color;
        return {};
    }

private slots:
    // QtTest runs init() and cleanup() around every data row, also when a check in the row fails,
    // so no row inherits settings or forms from the one before.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // Empty, blank and unparsable answers must all end in the same report. The row with HTML
    // stands for an answer that is not JSON at all, which must not escape as a parse error.
    void notFound_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("{}") << u"{}"_s;
        QTest::newRow("blank") << u"  "_s;
        QTest::newRow("empty list") << u"[]"_s;
        QTest::newRow("not json") << u"<html>"_s;
    }
    void notFound()
    {
        QFETCH(QString, answer);
        CisReport::Report r;
        QString ean;
        CisReport::PrintInfoOneCis(r, answer, kCode, ean);
        QCOMPARE(texts(r),
                 (QStringList{u"           ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ"_s, u"         "_s + kCode, u" "_s,
                              u"КОД МАРКИРОВКИ НЕ НАЙДЕН В СИСТЕМЕ ИЛИ СОДЕРЖИТ ОШИБКУ!"_s, u" "_s}));
        QCOMPARE(r.lines[3].color, CisReport::kRed);
        QCOMPARE(r.lines[0].size, 12);
        // The EAN comes from the code itself, so it is filled in even though the answer held
        // nothing about the product.
        QCOMPARE(ean, u"4600000000017"_s);
    }

    // The information report of the first element only, in the order of its rows,
    // with the colours in effect.
    void informationReport()
    {
        CisReport::Report r;
        QString ean;
        CisReport::PrintInfoOneCis(r, QString::fromUtf8(testsupport::cisesFixture(u"info_one.json"_s)), kCode,
                                   ean);
        const QStringList lines = texts(r);
        const QString name =
            u"Платье летнее из хлопка с длинным рукавом, цвет синий, размер 46, артикул 12345-67890"_s;
        const QStringList expected = {
            u"           ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ"_s,
            u"         "_s + kCode,
            u" "_s,
            pad(u"Код идентификации (cis):"_s) + kCode,
            pad(u"АГРЕГИРОВАН В УПАКОВКУ:"_s) + u"ATK=0104600000000017215PACK01"_s,
            pad(u"Код товара (GTIN):"_s) + u"04600000000017"_s,
        };
        QCOMPARE(lines.mid(0, 6), expected);
        // A long name wraps with continuation lines under the values.
        QCOMPARE(lines[6] + lines[7].mid(40 - 1), pad(u"Наименование товара:"_s) + name);
        // The continuation is indented by 40 spaces. The comparison above joins it from index 39,
        // keeping one of them, because the wrap swallows the space between the two words.
        QVERIFY(lines[7].startsWith(QString(40, u' ')));
        // Finds a row by its label, so the checks do not depend on its position. An omitted row
        // gives an empty string, which is how the tests for absent rows work.
        const auto at = [&](const QString& label) {
            for (const QString& l : lines)
                if (l.startsWith(label))
                    return l;
            return QString();
        };
        QCOMPARE(at(u"Статус товара/КИ:"_s),
                 pad(u"Статус товара/КИ:"_s) + Vocab::StatusKM(u"INTRODUCED"_s) + u" (INTRODUCED)"_s);
        QCOMPARE(at(u"Расширенный статус КИ:"_s), QString()); // "EMPTY"
        // A long group name may wrap, and at() returns a single line. The expected text is
        // therefore sent through the same wrapping and cut at its first line end.
        QCOMPARE(at(u"Товарная группа:"_s), SUZ_Unit::WrapReportLine(pad(u"Товарная группа:"_s) +
                                                                     Vocab::TovarGruppa(u"lp"_s) + u" (lp)"_s)
                                                .section(u"\r\n"_s, 0, 0));
        QCOMPARE(at(u"Количество (объем/вес)"_s), pad(u"Количество (объем/вес) в упаковке:"_s) + u"0.5"_s);
        QCOMPARE(at(u"Количество в упаковке:"_s), pad(u"Количество в упаковке:"_s) + u"6"_s);
        QCOMPARE(at(u"Cобственник товара:"_s), pad(u"Cобственник товара:"_s) + u"ООО Ромашка"_s);
        // Two spaces separate date and time here, whereas the history report prints one.
        QCOMPARE(at(u"Дата эмиссии КИ:"_s), pad(u"Дата эмиссии КИ:"_s) + u"05.03.2024  10:11"_s);
        QCOMPARE(at(u"Дата ввода в оборот:"_s), pad(u"Дата ввода в оборот:"_s) + u"07.03.2024  08:09"_s);
        // The row is kept although its value is empty, and it is 41 columns wide instead of 40.
        // The КПП row below, in contrast, is left out.
        QCOMPARE(at(u"Место осуществления"_s), pad(u"Место осуществления нанесения (МОД):"_s, 41));
        QCOMPARE(at(u"Адрес:"_s), pad(u"Адрес:"_s) + u"г. Москва"_s);
        QCOMPARE(at(u"КПП:"_s), QString());
        QCOMPARE(at(u"ПРОДАН ПО ЧЕКУ"_s), pad(u"ПРОДАН ПО ЧЕКУ НЕ ОТ ВЛАДЕЛЬЦА!"_s) + u"ДА"_s);
        QVERIFY(lines.contains(QString(40, u' ') + u"010460000000001721B"_s));
        QVERIFY(lines.contains(pad(SUZ_Unit::PermitDocName(u"CONFORMITY_DECLARATION"_s)) +
                               u"Д-1 от 02.01.2023"_s));
        QVERIFY(lines.contains(pad(u"Номера скважин: "_s) + u"12, 14"_s));
        // The two are the declaration Д-1 and the licence ЛН-7. The filter is case-sensitive, so
        // "НЕ ОТ ВЛАДЕЛЬЦА" in the receipt row does not count.
        QCOMPARE(lines.filter(u" от "_s).size(), 2); // the element with neither type nor wells has no line
        QCOMPARE(lines.last(), pad(u"Лицензия на пользование недрами:"_s) + u"ЛН-7 от 06.05.2020"_s);
        QVERIFY(!lines.join(u'\n').contains(u"SECOND"_s));

        // A row without a colour of its own takes over the current one, so adding or moving a row
        // in the report can recolour those after it.
        QCOMPARE(colorOf(r, u"Код товара"_s), CisReport::kMaroon); // after the package line
        QCOMPARE(colorOf(r, u"Статус товара"_s), CisReport::kGreen);
        QCOMPARE(colorOf(r, u"Cобственник"_s), CisReport::kGreen); // stays until the next change
        QCOMPARE(colorOf(r, u"ПРОДАН"_s), CisReport::kRed);
        QCOMPARE(colorOf(r, u"Лицензия"_s), CisReport::kMaroon);
        QCOMPARE(colorOf(r, u"           ИНФОРМАЦИЯ"_s), CisReport::kDefault);
    }

    void otherStatusIsRedAndShortParentHasNoAtk()
    {
        CisReport::Report r;
        QString ean;
        CisReport::PrintInfoOneCis(
            r, uR"([{"cisInfo":{"status":"RETIRED","parent":"046000000000000017"},"errorMessage":""}])"_s,
            kCode, ean);
        // The 18-character parent is printed bare, while the 25-character one in
        // informationReport() gets "ATK=" in front. It stands at index 3, not 4, because this
        // answer has no cis and so no row for it.
        QCOMPARE(r.lines[3].text, pad(u"АГРЕГИРОВАН В УПАКОВКУ:"_s) + u"046000000000000017"_s);
        QCOMPARE(r.lines[4].color, CisReport::kRed);
    }

    void historyReport_data()
    {
        QTest::addColumn<QString>("docAnswer");
        QTest::newRow("list") << uR"([{"type":"LP_INTRODUCE_GOODS"}])"_s;
        QTest::newRow("bare object") << uR"({"type":"LP_INTRODUCE_GOODS"})"_s;
        QTest::newRow("line end") << u"[{\"type\":\"LP_INTRODUCE_GOODS\"}]\r\n"_s;
    }
    // Entries by date whatever their order; the first application in the answer is
    // paid, later ones received; one document lookup per entry, also without an id;
    // the document's type whatever shape its answer takes.
    void historyReport()
    {
        QFETCH(QString, docAnswer);
        CisReport::Report r;
        QStringList asked;
        // The document lookup is passed in as a function, so the test needs no server and can note
        // each id asked for. Only doc-a is found; the empty id and doc-b get 404.
        CisReport::PrintHistoryCis(r, QString::fromUtf8(testsupport::cisesFixture(u"history.json"_s)),
                                   [&](const QString& id) -> SUZ_Unit::TrueApiAnswer {
                                       asked << id;
                                       if (id == u"doc-a"_s)
                                           return {200, docAnswer};
                                       return {404, u"{}"_s};
                                   });
        // Lookups follow the order of the answer, not that of the report: the entry without an id
        // is asked second but, having the earliest date, is printed first.
        QCOMPARE(asked, (QStringList{u"doc-a"_s, QString(), u"doc-b"_s}));
        const QString applied = Vocab::StatusKM(u"APPLIED"_s);
        const QString indent(18, u' ');
        // The document type appears only where the lookup succeeded: doc-b has just its id, and
        // the entry without an id has neither row. The indent of 18 equals the width of
        // "01.03.2024 09:00" with the two spaces after it.
        QCOMPARE(texts(r),
                 (QStringList{QString(), QString(87, u'-'), u"           ИСТОРИЯ КОДА МАРКИРОВКИ"_s,
                              u"01.03.2024 09:00  Статус:               "_s + Vocab::StatusKM(u"EMITTED"_s),
                              u"05.03.2024 10:11  Статус:               "_s + applied + u" (ОПЛАЧЕН)"_s,
                              pad(indent + u"Документ:"_s) + Vocab::TypeDocument(u"LP_INTRODUCE_GOODS"_s),
                              pad(indent + u"ID документа:"_s) + u"doc-a"_s,
                              u"07.03.2024 08:00  Статус:               "_s + applied + u" (ПОЛУЧЕН)"_s,
                              pad(indent + u"ID документа:"_s) + u"doc-b"_s}));
        // The expected lines use the same vocabulary as the report, so they would match even if it
        // had no proper text for APPLIED. This check makes sure that it has one.
        QVERIFY(applied.contains(u"НАНЕСЕН"_s));

        CisReport::Report none;
        CisReport::PrintHistoryCis(none, u"[]"_s, [](const QString&) { return SUZ_Unit::TrueApiAnswer{}; });
        QCOMPARE(none.lines[3].text, u"ИСТОРИЯ КОДА МАРКИРОВКИ НЕ НАЙДЕНА В СИСТЕМЕ"_s);
        QCOMPARE(none.lines[3].color, CisReport::kRed);
    }

    // The session window's command against the fake operator: the information, the
    // history with its document lookups, the window shown with the report in colour.
    void informationOfTheSelectedRow()
    {
        testsupport::FakeOperator op;
        home->pointHostAt(u"TrueApi"_s, op.http());
        const testsupport::ThrowawaySigner signer(home->file(u"keys"_s));
        // Signs in as the program does: the key answer gives a uuid and a data string, the data is
        // signed with an attached signature, and both go back in exchange for the token that the
        // session then uses.
        const auto key = json::parse(SUZ_Unit::GetAuthKeyTrueApi().answer.toStdString());
        const auto signIn = SUZ_Unit::SimpleSignInTrueApi(
            QString::fromStdString(key["uuid"]), signer.sign(QByteArray::fromStdString(key["data"]), true));
        createForms();
        Shoes::TokenCRPT = QString::fromStdString(json::parse(signIn.answer.toStdString())["token"]);
        op.http().reply(u"POST"_s, u"/api/v3/true-api/cises/info"_s, 200,
                        testsupport::cisesFixture(u"info_one.json"_s));
        op.http().reply(u"POST"_s, u"/api/v3/true-api/cises/history"_s, 200,
                        testsupport::cisesFixture(u"history.json"_s));
        // Only doc-a gets an answer of its own. The other two lookups fall to the fake operator's
        // general route for documents.
        op.http().replyJson(u"GET"_s, u"/api/v4/true-api/doc/doc-a/info"_s,
                            json::array({json{{"type", "LP_INTRODUCE_GOODS"}}}));
        Markirovka->sgKod->setRowCount(1);
        // The arguments are column, then row: column 1 of row 0 holds the code. The "+/" at its
        // end makes the query depend on proper URL encoding.
        Markirovka->sgKod->setCells(1, 0, kCode + u"+/"_s);
        Markirovka->sgKod->setRow(0);

        // Reads and closes the window once it shows (the command lets events run before).
        QString shown;
        // The timer has to be running before the click, since the text can be read only while the
        // window is open; closing it clears the text.
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, InfoKM, [&] {
            if (!InfoKM->isVisible())
                return;
            // Stopped before anything else, so that no later tick can handle the window a second
            // time.
            watch.stop();
            shown = InfoKM->reKod->toPlainText();
            // Saves a picture only when the environment variable names a folder; an ordinary run
            // skips this.
            if (const QByteArray dir = qgetenv("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
                InfoKM->grab().save(QString::fromLocal8Bit(dir) + u"/infokm.png"_s);
            InfoKM->close();
        });
        watch.start();
        SUZ_Form->btnInfoOneKMClick();

        QVERIFY(shown.startsWith(u"           ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ\n         "_s + kCode + u"+/"_s));
        QVERIFY(shown.contains(u"ИСТОРИЯ КОДА МАРКИРОВКИ"_s));
        QVERIFY(shown.contains(Vocab::TypeDocument(u"LP_INTRODUCE_GOODS"_s)));
        const auto requests = op.http().requests();
        const auto history = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
            return r.path == u"/api/v3/true-api/cises/history"_s;
        });
        QVERIFY(history != requests.end());
        // The whole code travels encoded. A bare "+" in a query is commonly read as a space, which
        // would ask about a different code.
        QCOMPARE(history->query, u"cis="_s + SUZ_Unit::UrlEncodeCis(kCode + u"+/"_s));
        // The pattern would match doc-a as well, but that request is counted under its own route
        // on the next line. [^/]* also accepts the empty id, hence 2.
        QCOMPARE(op.http().hits(u"GET"_s, u"/api/v4/true-api/doc/[^/]*/info"_s), 2); // "" and doc-b
        QCOMPARE(op.http().hits(u"GET"_s, u"/api/v4/true-api/doc/doc-a/info"_s), 1);
        QCOMPARE(InfoKM->edEanT->text(), u"4600000000017"_s);
        QVERIFY(InfoKM->reKod->toPlainText().isEmpty()); // cleared on closing
        // Neither the failed lookup of doc-b nor the one without an id may bring up a message.
        QVERIFY(prompt->texts().isEmpty());
    }

    // A refusal must end the command with one message made of "Ошибка: " and the operator's
    // error_message. No timer closes the window here, so the command has to stop before showing
    // it.
    void errorAnswers()
    {
        testsupport::FakeOperator op;
        home->pointHostAt(u"TrueApi"_s, op.http());
        createForms();
        Markirovka->sgKod->setCells(1, 0, kCode);
        op.http().replyJson(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                            json{{"error_message", "Нет доступа"}}, 403);
        SUZ_Form->btnInfoOneKMClick();
        QCOMPARE(prompt->texts(), QStringList{u"Ошибка: Нет доступа"_s});
    }

    // Saving adds ".txt" only to a name without it, in windows-1251.
    void saveReport_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("without") << u"report"_s << u"report.txt"_s;
        QTest::newRow("with") << u"report.txt"_s << u"report.txt"_s;
    }
    void saveReport()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        createForms();
        QString ean;
        // The report is put straight into the window's own Report and then displayed, so saving
        // can be tested without a session at the operator. "{}" yields the short not-found report.
        CisReport::PrintInfoOneCis(InfoKM->report, u"{}"_s, kCode, ean);
        InfoKM->showReport();
        prompt->expectFile(home->file(chosen));
        InfoKM->SpeedButton3Click();
        QFile f(home->file(written));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file is read without text mode, so the comparison sees the bytes as written,
        // including CRLF on every platform.
        QVERIFY(bytes.startsWith(platform::toCp1251(u"           ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ\r\n"_s)));
        QVERIFY(bytes.contains(platform::toCp1251(u"КОД МАРКИРОВКИ НЕ НАЙДЕН"_s)));
        QCOMPARE(prompt->lastText(), u"Информация успешно записана в файл  "_s + home->file(written));

        // The folder does not exist, so the file cannot be created. The user must get the error
        // text instead of a second report of success.
        prompt->expectFile(home->file(u"no/such/folder/x"_s));
        InfoKM->SpeedButton3Click();
        QCOMPARE(prompt->lastText(), u"Ошибка создания файла"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestInfoKM)
#include "tst_infokm.moc"
