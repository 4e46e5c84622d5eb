/*
 * Runs the wheelchair form's registry search against a fake HTTP service, and calls the
 * MedRegistry encoder and answer parser directly for cases that need no form. A form test types a
 * number into edRegMed and calls the SpeedButton2 handler; the outcome is either a prompt text or
 * the pBigRek panel with its grid of models. The fake registry keeps the filters it received,
 * which shows what was sent and whether anything was sent at all. The service and the registry are
 * built anew for each test, and the host setting is in place before a form is made.
 */
#include "CardFormHost.h"
#include "catalogue/wheelchairs/MedRegistry.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeMedRegistry.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QGroupBox>
#include <QLineEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeMedRegistry;

namespace {

const QString kKey = u"7e2a9b14-d3f6-4c8a-9e51-b06d2f4a7c93"_s;

} // namespace

// The lookup of a registration certificate in the medical-device registry: the
// query's encoding, each answer of the fake registry as the form tells it, a model
// picked into the certificate, and the reader's bounds.
class TestMedRegistry : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on *http, so it is declared after it and reset before it.
    std::unique_ptr<FakeMedRegistry> registry;

    // The host callbacks are wired before FormActivate and FormShow run, so they are there for
    // whatever those handlers ask. The handlers are called directly and the form itself stays off
    // the screen; a test that wants it visible calls show().
    std::unique_ptr<TNC_wheelchairs_frm> makeForm()
    {
        auto form = std::make_unique<TNC_wheelchairs_frm>();
        wireCardHost(*form, [] { return u"7707083893"_s; });
        form->FormActivate();
        form->FormShow();
        return form;
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        registry = std::make_unique<FakeMedRegistry>(*http, kKey);
        home->pointHostAt(u"MedRegistry"_s, *http);
    }
    void cleanup()
    {
        registry.reset();
        http.reset();
        endSession();
    }

    // The encoder escapes less and more than the usual percent-encoding: a slash passes and a dot
    // becomes %2E, while QUrl::toPercentEncoding by default does the reverse. It works on UTF-8
    // bytes, so one Cyrillic letter gives two groups: "Р" is D0 A0 and becomes %D0%A0.
    void encoder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("cyrillic, blank, slash") << u"РЗН 2019/8641"_s << u"%D0%A0%D0%97%D0%9D%202019/8641"_s;
        QTest::newRow("dot") << u"ФСЗ 2010.07"_s << u"%D0%A4%D0%A1%D0%97%202010%2E07"_s;
        QTest::newRow("query characters") << u"a%b&c=d@e"_s << u"a%25b%26c%3Dd%40e"_s;
        QTest::newRow("passing through") << u"+?#:/-_"_s << u"+?#:/-_"_s;
        QTest::newRow("line breaks") << u"a\r\nb"_s << u"a%0D%0Ab"_s;
    }
    void encoder()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(MedRegistry::EncodeUrlParam(text.toUtf8()), encoded);
    }

    // Each answer of the registry as the form tells it; nothing is sent for an empty edit.
    void answers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message"); // empty: the models are shown
        // Two blanks count as empty: the number is trimmed before the check.
        QTest::newRow("empty edit") << u"  "_s
                                    << u"Введите номер регистрационного удостоверения Росздравнадзора"_s;
        QTest::newRow("not found") << u"РЗН 1999/1"_s
                                   << u"Регистрационное удостоверение не найдено в реестре Росздравнадзора"_s;
        // A total without a list is told apart from a number not found: the certificate is known,
        // but has no models, and the message names it.
        QTest::newRow("a total, no list")
            << FakeMedRegistry::emptyList()
            << u"В реестре Росздравнадзора не найдено ни одной модели для удостоверения РЗН 2020/1"_s;
        // The HTTP status goes into the brackets, and the text the service sent follows on a
        // second line.
        QTest::newRow("failure")
            << FakeMedRegistry::failing()
            << u"Ошибка при запросе к реестру Росздравнадзора (500)\r\nВнутренняя ошибка сервиса"_s;
        QTest::newRow("three models") << FakeMedRegistry::threeModels() << QString();
    }
    void answers()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        auto form = makeForm();
        form->edRegMed->setText(number);
        form->SpeedButton2Click();
        if (!message.isEmpty()) {
            QCOMPARE(prompt->lastText(), message);
            QVERIFY(form->pBigRek->isHidden());
        } else {
            QVERIFY(prompt->texts().isEmpty());
            // isHidden() tells whether the panel itself was hidden. isVisible() would be no use
            // here, because it is false for any child of a form that is not on the screen.
            QVERIFY(!form->pBigRek->isHidden());
        }
        // One click sends exactly one request, and a blank number sends none.
        QCOMPARE(registry->filters().size(), number.trimmed().isEmpty() ? 0 : 1);
        if (!number.trimmed().isEmpty())
            QCOMPARE(registry->filters().first(), u"Registration_number|"_s + number + u"|EXACT"_s);
    }

    // Three models fill three rows; a double click on the second joins its model to the
    // number; looking the joined text up again finds nothing.
    void aModelPicked()
    {
        auto form = makeForm();
        form->show();
        // The blanks around the number must not reach the registry, nor the joined text checked
        // further down.
        form->edRegMed->setText(u" "_s + FakeMedRegistry::threeModels() + u" "_s);
        form->SpeedButton2Click();
        // Three models and the title row.
        QCOMPARE(form->sgModelZdrav->RowCount(), 4);
        QCOMPARE(form->sgModelZdrav->Rows(0), MedRegistry::Titles());
        QCOMPARE(form->sgModelZdrav->Rows(3),
                 (QStringList{u"3"_s, FakeMedRegistry::model(3), u"Действует"_s, u"Исключено"_s,
                              u"ООО \"Ортоника\""_s, u"01.02.2024"_s}));
        testsupport::screenshot(form.get(), u"wheelchairs_registry.png"_s);
        // Row 0 holds the titles, so row 2 is the second model.
        form->sgModelZdrav->setRow(2);
        form->sgModelZdravDblClick();
        QCOMPARE(form->edRegMed->text(),
                 FakeMedRegistry::threeModels() + u":::"_s + FakeMedRegistry::model(2));
        QVERIFY(form->pBigRek->isHidden());
        form->SpeedButton2Click();
        QCOMPARE(prompt->lastText(), u"Регистрационное удостоверение не найдено в реестре Росздравнадзора"_s);
        // The whole text of the edit, with ":::" and the model, goes into the filter, and the
        // match is EXACT; this is why a picked number is no longer found.
        QCOMPARE(registry->filters().last(),
                 u"Registration_number|"_s + form->edRegMed->text() + u"|EXACT"_s);
        form->hide();
    }

    void noAnswer()
    {
        {
            // The inner block closes the ini file before the form looks up its host. The value
            // replaces the address set in init with a local port where no service is expected, so
            // the request gets no HTTP answer at all.
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            QVERIFY(ini.WriteString(u"Hosts"_s, u"MedRegistry"_s, u"http://127.0.0.1:1"_s));
        }
        auto form = makeForm();
        form->edRegMed->setText(FakeMedRegistry::threeModels());
        form->SpeedButton2Click();
        QCOMPARE(prompt->lastText(), u"Реестр Росздравнадзора не доступен или отсутствует интернет"_s);
    }

    // The reader: no count is none found; an entry that is no array keeps its number
    // alone; a value is taken once; beyond the models' bound the answer is refused.
    void reader()
    {
        // The list does hold a model, but without "total" it is not looked at.
        QCOMPARE(MedRegistry::ParseAnswer(200, R"({"list":[[{"column":"Label","value":"A"}]]})").outcome,
                 MedRegistry::Outcome::NotFound);
        QCOMPARE(MedRegistry::ParseAnswer(200, "no json").outcome, MedRegistry::Outcome::NotFound);
        // The total may come as text. The entry 7 is no array, so its row has the number "1" and
        // five empty cells. In the second entry "B" is kept and the later "C" for the same column
        // is dropped; the number 12 becomes the text "12".
        const MedRegistry::Answer a = MedRegistry::ParseAnswer(
            200, R"({"total":"2","list":[7,[{"column":"Label","value":"B"},{"column":"Label","value":"C"},)"
                 R"({"column":"Producer","value":12}]]})");
        QCOMPARE(a.outcome, MedRegistry::Outcome::Models);
        QCOMPARE(a.rows.at(0), (QStringList{u"1"_s, {}, {}, {}, {}, {}}));
        QCOMPARE(a.rows.at(1), (QStringList{u"2"_s, u"B"_s, {}, {}, u"12"_s, {}}));
        json many{{"total", 1}, {"list", json::array()}};
        // The "<=" makes kMaxModels + 1 entries, one beyond the bound. The total stays 1, so it is
        // the length of the list that gets the answer refused, not the count it claims.
        for (int i = 0; i <= MedRegistry::kMaxModels; ++i)
            many["list"].push_back(json::array());
        QCOMPARE(MedRegistry::ParseAnswer(200, QByteArray::fromStdString(many.dump())).outcome,
                 MedRegistry::Outcome::TooLarge);
        // A failure with an empty body leaves no text to show.
        QCOMPARE(MedRegistry::ParseAnswer(403, "").resultText, QString());
    }
};

TEXTORIAN_TEST_MAIN(TestMedRegistry)
#include "tst_medregistry.moc"
