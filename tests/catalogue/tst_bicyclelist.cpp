/*
 * Runs the bicycle form's catalogue requests, table tools, settings page and workbook handlers,
 * and compares the grid, the stored settings and the files they leave. Before a test, init starts
 * the fake service and points the catalogue host at it, and only then builds the form, so its
 * requests go there. Catalogue tests hand over cards first, call a button's handler and read the
 * cells. Tests that need only a table set the mode "TK", the grid's size and its cells by hand.
 * One data-driven test goes past the grid and fills a plain list of 40 strings from an answer.
 */
#include "CardFormHost.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardRek.h"
#include "common/AppSettings.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Settings are read and written under this INN, and it is also one of the values that give the
// list file's path, so the form and the tests must use the same one.
const QString kInn = u"7707083893"_s;
using Cells = QMap<int, QString>;

// Builds one attribute of a catalogue card. The unit key is left out when no type is given:
// attr("15198", "250", "Вт") has all three keys, attr("13933", "87") just the id and the value.
// The id must start with digits, since stoi throws otherwise.
json attr(const char* id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", std::stoi(id)}, {"attr_value", value}};
    if (type)
        a["attr_value_type"] = type;
    return a;
}

// Seven fixed digits and n padded to seven give 14: gtinOf(11) is 04600000000011. Different
// numbers give different GTINs, and up to seven digits the length holds.
QString gtinOf(int n)
{
    return u"0460000%1"_s.arg(n, 7, 10, QChar(u'0'));
}

} // namespace

// The bicycle form's card list, its attribute view with the GTIN list file, the two
// table tools, the key setting, the GTIN messages and its workbooks, against the fake
// catalogue over loopback and files an independent reader checks.
class TestBicycleList : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_bicycle_frm> form;
    // The fake catalogue is built on a reference to this service, so the service is created before
    // it and released after it.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

    // Gives the catalogue its cards and then fetches them as the user would. The status filter is
    // set to its first entry, with which both published and draft cards come back.
    void list(std::vector<json> goods)
    {
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
    }
    // In the card list the GTIN stands in column 1, while the working table has it in column 26;
    // this helper fits the list alone.
    QStringList listedGtins() const
    {
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(1, r);
        return out;
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        // The host is redirected before the form exists, so that it has no chance to ask the real
        // catalogue.
        home->pointHostAt(u"NationalCatalog"_s, *http);
        // The product group is a static value shared by the whole program, so each test sets it
        // again before building its form.
        Shoes::KodTG = u"bicycle"_s;
        form = std::make_unique<TNC_bicycle_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        form->FormShow();
    }
    void cleanup()
    {
        // The form goes first because it is the one that sends requests; then the catalogue, and
        // last the service it refers to.
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // The list keeps the group's four headings and the two-character groups of
    // simplified stock cards, nothing else.
    void theListKeepsTheGroupsAndStockCards()
    {
        // The first six codes must stay: two stock card groups and four codes under the form's
        // headings. The next two belong to other headings, and "871" and "8" begin like 8711 but
        // are too short to be one.
        const QStringList codes{u"87"_s,         u"95"_s,         u"8711100000"_s, u"8712003000"_s,
                                u"8714100000"_s, u"9503001009"_s, u"8713100000"_s, u"6403000000"_s,
                                u"871"_s,        u"8"_s};
        std::vector<json> goods;
        // Card number i + 1 gets the code at index i, so the expected GTINs 1 to 6 are the first
        // six codes in their order.
        for (int i = 0; i < codes.size(); ++i)
            goods.push_back(FakeCatalogue::listedGood(gtinOf(i + 1), u"Велосипед"_s, u"draft"_s, {u"draft"_s},
                                                      i + 1, codes.at(i)));
        list(std::move(goods));
        QCOMPARE(listedGtins(),
                 (QStringList{gtinOf(1), gtinOf(2), gtinOf(3), gtinOf(4), gtinOf(5), gtinOf(6)}));
    }

    // "РЕКВИЗИТЫ" asks 25 cards at a time whatever the portion setting, lays the
    // cards out in the 40 columns of the working table under its titles and appends
    // them to the GTIN list file.
    void theAttributeViewFillsTheWorkingTable()
    {
        // A portion of 7 would split the 60 cards quite differently, so the requests counted below
        // show that the setting has no part here.
        AppSettings::write(kInn, u"CountNK"_s, u"7"_s);
        form->FormActivate();
        catalogue->store().add(testsupport::CardStore::fixture(u"bicycle/bicycle"_s));
        // This is the only card whose details the store holds. The 59 added below exist in the
        // list alone, which makes 60 GTINs to ask for.
        std::vector<json> goods{FakeCatalogue::listedGood(u"04601234567913"_s, u"Велосипед"_s, u"published"_s,
                                                          {u"published"_s}, 2040511, u"8711601000"_s)};
        for (int i = 1; i < 60; ++i)
            goods.push_back(FakeCatalogue::listedGood(gtinOf(i), u"Рама"_s, u"draft"_s, {u"draft"_s}, 900 + i,
                                                      u"8714100000"_s));
        list(std::move(goods));
        // Drops the requests made for the list, so that only those of the attribute view are
        // counted.
        http->clearRequests();
        form->sbRekClick();
        QList<int> asked;
        for (const auto& r : http->requests())
            if (r.path == u"/v3/feed-product"_s)
                asked << int(r.param(u"gtins"_s).split(u';').size());
        // 60 GTINs in portions of 25 make two full requests and one of 10. A request carries its
        // GTINs in one parameter, separated by semicolons.
        QCOMPARE(asked, (QList<int>{25, 25, 10}));
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), 40);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"TK"_s).titles);
        // Values with a unit are spread over neighbouring columns: the size 20 goes into column 7
        // and its unit into 8, the power 250 into 20 and 21. The status arrives as "published" and
        // is shown in words. Columns missing from this map, such as 30, are not compared.
        const Cells expected{
            {0, u"8711"_s},
            {1, u"Велосипед с электрическим двигателем Вектор, материал рамы алюминий, артикул E-5"_s},
            {2, u"Вектор"_s},
            {3, u"Модель"_s},
            {4, u"E-5"_s},
            {5, u"ВЕЛОСИПЕД С ЭЛЕКТРИЧЕСКИМ ДВИГАТЕЛЕМ"_s},
            {6, u"2023"_s},
            {7, u"20"_s},
            {8, u"дюйм"_s},
            {9, u"АЛЮМИНИЙ"_s},
            {10, u"ДИСКОВАЯ"_s},
            {11, u"Задняя ось"_s},
            {12, u"ПРУЖИННАЯ"_s},
            {13, u"50"_s},
            {14, u"мм"_s},
            {15, u"Передняя ось"_s},
            {16, u"27,5"_s},
            {17, u"дюйм"_s},
            {18, u"Все оси"_s},
            {19, u"ЭЛЕКТРИЧЕСКИЙ"_s},
            {20, u"250"_s},
            {21, u"Вт"_s},
            {22, u"21"_s},
            {23, u"8711601000"_s},
            {24, u"Единица товара"_s},
            {25, u"Велосипеды с электрическим двигателем"_s},
            {26, u"04601234567913"_s},
            {27, u"2040511"_s},
            {28, u"Опубликована"_s},
            {29, u"CN"_s},
            {31, u"ЕАЭС N RU Д-CN.АБ12.В.00001/24"_s},
            {32, u"05.03.2024"_s},
            {39, u"ГИДРАВЛИЧЕСКИЙ"_s}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(form->sgNK->Cells(it.key(), 1), it.value());
        const QList<QStringList> lines =
            GtinList::readGtinList(GtinList::listFile(form->profile().groupCaption, u"bicycle"_s, kInn));
        QCOMPARE(lines.size(), 2); // the header and the one card read
        QCOMPARE(lines.at(1).value(1), u"04601234567913"_s);
    }

    // One card of an answer into its row, by the group's rules.
    void aCardIntoItsRow_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<Cells>("cells");
        // Builds a small card around the given attributes; the keys of extra are then added at the
        // top level or replace those already there.
        const auto card = [](const json& attrs, const json& extra = json::object()) {
            // The categories test the choice of a name: going back from the end, "7", the empty
            // one and "30 Код" are passed over, and "Рамы" is taken instead of "Первая".
            json c{{"good_id", 11},
                   {"good_name", "Рама"},
                   {"good_status", "moderation"},
                   {"categories", json::array({json{{"cat_name", "Первая"}}, json{{"cat_name", "Рамы"}},
                                               json{{"cat_name", "30 Код"}}, json{{"cat_name", ""}},
                                               json{{"cat_name", "7"}}})},
                   {"good_attrs", attrs}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                c[it.key()] = it.value();
            return QByteArray::fromStdString(c.dump());
        };
        // Column 0 is not in the card itself: it is the first four digits of the code, so
        // 8714100000 gives 8714.
        QTest::newRow("the code gives the heading; the last named category")
            << card(json::array({attr("13933", "8714100000")}))
            << Cells{{0, u"8714"_s}, {23, u"8714100000"_s}, {25, u"Рамы"_s}, {28, u"На модерации"_s}};
        // The stock card's attribute decides column 0, while the full code still goes into column
        // 23.
        QTest::newRow("a stock card's group before its code")
            << card(json::array({attr("13933", "8712003000"), attr("3959", "87")}),
                    json{{"is_tech_gtin", true}})
            << Cells{{0, u"87"_s}, {23, u"8712003000"_s}, {24, u"Техническая карточка"_s}};
        QTest::newRow("kit and technical: technical")
            << card(json::array(), json{{"is_kit", true}, {"is_tech_gtin", true}})
            << Cells{{24, u"Техническая карточка"_s}};
        QTest::newRow("a country by its long name")
            << card(json::array({attr("2630", "КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)")}))
            << Cells{{29, u"CN"_s}};
        // A name that cannot be turned into a letter code must not wipe the cell; the test puts
        // "старая" there beforehand to see it kept.
        QTest::newRow("an unknown country leaves the cell")
            << card(json::array({attr("2630", "АТЛАНТИДА")})) << Cells{{29, u"старая"_s}};
        // The value holds number and date with ":::" between them: ABC:::2023-05-17 gives "ABC"
        // and 17.05.2023. The second value has no such mark, so column 33 keeps the text put there
        // before and 34 stays empty.
        QTest::newRow("a declaration with its date, a certificate without")
            << card(json::array({attr("23557", "ABC:::2023-05-17"), attr("23561", "С-2")}))
            << Cells{{31, u"ABC"_s}, {32, u"17.05.2023"_s}, {33, u"прежний"_s}, {34, QString()}};
        QTest::newRow("engine, permits, producer")
            << card(json::array({attr("14259", "ЭЛЕКТРИЧЕСКИЙ"), attr("15198", "250", "Вт"),
                                 attr("23765", "РУ-1"), attr("23300", "Письмо"), attr("2503", "Завод"),
                                 attr("2482", "Импорт"), attr("13797", "K-9")}))
            << Cells{{19, u"ЭЛЕКТРИЧЕСКИЙ"_s}, {20, u"250"_s},   {21, u"Вт"_s},     {30, u"РУ-1"_s},
                     {35, u"Письмо"_s},        {36, u"Завод"_s}, {37, u"Импорт"_s}, {38, u"K-9"_s}};
    }
    void aCardIntoItsRow()
    {
        QFETCH(QByteArray, card);
        QFETCH(Cells, cells);
        QList<NkCardAnswers::Card> cards;
        // The reader expects a whole answer, so the single card is wrapped in a result array.
        QVERIFY(NkCardAnswers::ReadCards(u"{\"result\":["_s + QString::fromUtf8(card) + u"]}"_s, cards));
        QStringList row(40);
        // The row comes in as the card list leaves it, with the GTIN in column 1. The card has no
        // GTIN of its own, so the one found in column 26 must have been moved from here before the
        // name took its place.
        row[1] = u"04600000000011"_s;
        // Filled in advance because none of the cards has an article: the old caption has to
        // disappear instead of staying like the country and the certificate.
        row[3] = u"Модель"_s;
        row[29] = u"старая"_s;
        row[33] = u"прежний"_s;
        // The status is turned into words by the form before the call, so the row gets "На
        // модерации" and not "moderation".
        NkCardRek::ApplyCard(form->profile(), cards.first(), form->CardStatusText(cards.first().status), row);
        QCOMPARE(row.size(), 40);
        QCOMPARE(row[26], u"04600000000011"_s);
        QCOMPARE(row[27], u"11"_s);
        QCOMPARE(row[3], QString()); // the article's columns are the card's
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            QCOMPARE(row[it.key()], it.value());
    }

    // The GTIN list file: a header of the 26 quoted titles, then per card "0", the GTIN
    // of 14 digits and 24 quoted fields, the line closed by one more quote; a second
    // run appends the cards again.
    void theGtinListFile()
    {
        // Sets up the working table by hand, without any request, so that the file depends on
        // these cells alone.
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(40);
        form->sgNK->setRowCount(2);
        // Name and brand contain quotes, and the GTIN has 13 digits, to show in the file both the
        // replaced quotes and the added zero.
        const Cells row{{0, u"8712"_s},
                        {1, u"Велосипед \"Город\""_s},
                        {2, u"Век\"тор"_s},
                        {3, u"Артикул"_s},
                        {4, u"X-1"_s},
                        {5, u"ВЕЛОСИПЕД"_s},
                        {6, u"2024"_s},
                        {7, u"19"_s},
                        {8, u"см"_s},
                        {9, u"СТАЛЬ"_s},
                        {10, u"ОБОДНАЯ"_s},
                        {11, u"Все оси"_s},
                        {12, u"ЖЕСТКАЯ"_s},
                        {13, u"2,1"_s},
                        {14, u"дюйм"_s},
                        {15, u"Все оси"_s},
                        {16, u"26"_s},
                        {17, u"дюйм"_s},
                        {18, u"Задняя ось"_s},
                        {19, u"НЕТ"_s},
                        {20, u"0"_s},
                        {21, u"Вт"_s},
                        {22, u"14,5"_s},
                        {23, u"8712003000"_s},
                        {24, u"Единица товара"_s},
                        {26, u"4601234567890"_s},
                        {27, u"777"_s},
                        {28, u"Опубликована"_s},
                        {29, u"RU"_s}};
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            form->sgNK->setCells(it.key(), 1, it.value());
        QVERIFY(form->SaveRekTxt());
        const QString header =
            u"\"№\";\"GTIN\";\"Наименование товара\";\"Бренд\";\"Вид товара\";\"Артикул\";\"Материал рамы\";"
            u"\"Размер рамы\";\"Модельный год\";\"Масса, кг\";\"Тормозная система\";\"Тип передней вилки\";"
            u"\"Диаметр обода\";\"ЕИ\";\"Ширина профиля шины\";\"ЕИ\";\"Тип "
            u"двигателя\";\"Мощность\";\"Страна\";"
            u"\"С2\";\"ИНН произв.\";\"Группа ТН ВЭД\";\"ТН ВЭД 10\";\"Статус карточки\";\"Id товара\";\"Признак\";"_s;
        // Several cells meet in one field: size 19 and its unit give "19 см", brakes and their
        // axle "ОБОДНАЯ Все оси", power and unit "0 Вт". The rim takes its axle from column 18 and
        // keeps its unit as a separate field. The country's name is empty because the row has just
        // the letters RU, and the INN is the participant's.
        const QString line =
            u"0;04601234567890;\"Велосипед "
            u"&quot;Город&quot;\";\"Век&quot;тор\";\"ВЕЛОСИПЕД\";\"X-1\";\"СТАЛЬ\";"
            u"\"19 см\";\"2024\";\"14,5\";\"ОБОДНАЯ Все оси\";\"ЖЕСТКАЯ\";\"26 Задняя ось\";\"дюйм\";"
            u"\"2,1 Все оси\";\"дюйм\";\"НЕТ\";\"0 Вт\";\"\";\"RU\";\"7707083893\";\"8712\";\"8712003000\";"
            u"\"Опубликована\";\"777\";\"Единица товара\";\""_s;
        const QString path = GtinList::listFile(form->profile().groupCaption, u"bicycle"_s, kInn);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared as raw bytes, so the Windows-1251 encoding and the line ends are checked
        // together with the text.
        QCOMPARE(file.readAll(), platform::toCp1251(header + u"\r\n"_s + line + u"\r\n"_s));
        // The file is closed before the form writes to it again, and opened afresh to read what
        // was added.
        file.close();
        QVERIFY(form->SaveRekTxt());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The header stands there once and the card twice: a second run adds lines without looking
        // for cards already in the file.
        QCOMPARE(file.readAll(),
                 platform::toCp1251(header + u"\r\n"_s + line + u"\r\n"_s + line + u"\r\n"_s));
    }

    // Tool "1" names a row with the frame's material where other groups name the
    // colour, and without a composition; no colour report is written.
    void toolOneNamesTheFrame()
    {
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(40);
        form->sgNK->setRowCount(2);
        // These cells do not follow the bicycle layout used in the other tests: the tool finds the
        // code in column 11, the country in 13 and a quantity in 0. "КРАСНЫЙ" and "Хлопок" are
        // there to be left out of the name.
        const Cells row{{0, u"2"_s},           {2, u"Вектор"_s},  {3, u"Артикул"_s}, {4, u"X1"_s},
                        {5, u"велосипед"_s},   {6, u"КРАСНЫЙ"_s}, {9, u"Сталь"_s},   {10, u"Хлопок"_s},
                        {11, u"8712003000"_s}, {13, u"РОССИЯ"_s}};
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            form->sgNK->setCells(it.key(), 1, it.value());
        // Stands in for the main program's code tree, which the tool reaches through the host; it
        // has a root and one node for the row's code.
        form->host.tnvedNodes = [] { return QStringList{u"root"_s, u"8712003000 : Велосипеды"_s}; };
        form->sbCheckClick();
        // The kind gets a capital letter, the material is lowered to "рама сталь", and neither
        // colour nor composition appears.
        QCOMPARE(form->sgNK->Cells(1, 1), u"Велосипед Вектор, рама сталь, артикул X1"_s);
        QCOMPARE(form->sgNK->Cells(13, 1), u"RU"_s);
        QVERIFY(!QFile::exists(home->file(u"Цвет не возможен.txt"_s)));
        // The order's total comes from column 0, where the only row holds 2.
        QVERIFY(prompt->texts().contains(u"Количество кодов в заказе: 2"_s));
    }

    // Tool "2" titles columns 26 and 27 and writes the GTIN and id of the listed card
    // of the same name there, stock cards included; another group's card is not taken.
    void toolTwoFillsTheGtinAndId()
    {
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(40);
        form->sgNK->setRowCount(3);
        form->sgNK->setCells(1, 1, u"Велосипед городской"_s);
        form->sgNK->setCells(1, 2, u"Платье"_s);
        // Both cards match a row by name, so the name alone does not decide: the dress has a code
        // outside the bicycle group, and its row must stay empty. The bicycle is a stock card of
        // group 87 and is taken.
        catalogue->setListed({FakeCatalogue::listedGood(u"4601234567890"_s, u"Велосипед городской"_s,
                                                        u"published"_s, {u"published"_s}, 501, u"87"_s),
                              FakeCatalogue::listedGood(u"4601234567906"_s, u"Платье"_s, u"published"_s,
                                                        {u"published"_s}, 502, u"6204420000"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbPereborClick();
        QCOMPARE(form->sgNK->Cells(26, 0), u"GTIN"_s);
        QCOMPARE(form->sgNK->Cells(27, 0), u"good_ID"_s);
        // The catalogue's 13 digits are written with a leading zero as 14.
        QCOMPARE(form->sgNK->Cells(26, 1), u"04601234567890"_s);
        QCOMPARE(form->sgNK->Cells(27, 1), u"501"_s);
        QCOMPARE(form->sgNK->Cells(26, 2), QString());
    }

    // The hidden permit lookup of the optional page posts its sample with the token
    // and only logs the answer.
    void thePermitLookupSample()
    {
        QVERIFY(form->SpeedButton1);
        // Asked relative to the form, so the result means that the button itself is hidden and not
        // merely that the form is not on screen.
        QVERIFY(!form->SpeedButton1->isVisibleTo(form.get()));
        // Earlier prompts are dropped, so the empty list at the end speaks for this click alone.
        prompt->clearRecord();
        form->SpeedButton1Click();
        const testsupport::RecordedRequest r = http->requests().last();
        QCOMPARE(r.path, u"/v4/rd-info"_s);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QVERIFY(prompt->texts().isEmpty());
    }

    // A key equal to the participant's INN is stored but not used; another key is.
    void aKeyEqualToTheInnIsNotUsed()
    {
        form->sbSettingsGSClick();
        // The leading space shows that the comparison with the INN ignores blanks around the key.
        form->edApiKey->setText(u" "_s + kInn);
        form->sbSaveGSClick();
        QCOMPARE(AppSettings::read(kInn, u"apikeyGS"_s).trimmed(), kInn);
        // The setting has the value but the key in use stays empty, so requests are not made with
        // an INN as their key.
        QCOMPARE(form->ApiKeyGS, QString());
        form->sbSettingsGSClick();
        form->edApiKey->setText(u"key-1"_s);
        form->sbSaveGSClick();
        QCOMPARE(form->ApiKeyGS, u"key-1"_s);
    }

    // The group's GTIN messages: an answer without new GTINs for the table is said so,
    // and a refused single GTIN offers technical cards in the group's words.
    void gtinMessages()
    {
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(40);
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(24, 1, u"Единица товара"_s);
        // The answer is well formed but has no drafts. That is reported to the user, and the row's
        // GTIN cell stays empty.
        form->FillDraftGtins(u"{\"result\":{\"drafts\":[]}}"_s);
        QCOMPARE(prompt->lastText(), u"Не удалось заполнить таблицу новыми ГТИН"_s);
        QCOMPARE(form->sgNK->Cells(26, 1), QString());
        // Clears the earlier message, so that the empty list below proves that a successful fill
        // is silent.
        prompt->clearRecord();
        form->FillDraftGtins(u"{\"result\":{\"drafts\":[{\"gtin\":\"04601234567890\"}]}}"_s);
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->sgNK->Cells(26, 1), u"04601234567890"_s);

        // No drafts and an error text: the catalogue now refuses to generate a GTIN.
        catalogue->setDrafts({}, u"Превышен лимит генерации GTIN"_s);
        form->sbGenerateGTINClick();
        // The catalogue's own words come first and the form's advice on the second line; the card
        // type is then already switched to the technical one.
        QCOMPARE(
            prompt->lastText(),
            u"Превышен лимит генерации GTIN\r\nВы можете создавать технические карточки для перемаркировки"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
    }

    // A workbook of 45 columns opens into 40; a row blank in its first three columns
    // goes; the catalogue's date-and-time in columns 32 and 34 becomes a date.
    void aWorkbookOpensInto40Columns()
    {
        const QString file = home->file(u"bicycle.xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {u"bicycle"_s, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The file dialog is answered by the fixture, so the path has to be given before the
        // handler that opens it.
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), 40);
        // The titles and two cards remain, the blank row being gone; the second card therefore
        // stands in row 2.
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Велосипед первый"_s);
        QCOMPARE(form->sgNK->Cells(32, 1), u"05.03.2024"_s);
        QCOMPARE(form->sgNK->Cells(34, 1), u"10.04.2022"_s);
        QCOMPARE(form->sgNK->Cells(1, 2), u"Велосипед второй"_s);
        // Column 39 is the last one kept, so its text shows that the cut from 45 columns takes
        // away nothing from the first 40.
        QCOMPARE(form->sgNK->Cells(39, 2), u"r2c39"_s);

        // Saved back, an independent reader finds the 40 columns of each row.
        const QString saved = home->file(u"saved.xlsx"_s);
        prompt->expectFile(saved);
        form->sbSaveXlsxClick();
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray rows = doc.object()[u"sheets"_s].toArray().first().toObject()[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        for (int r = 0; r < 3; ++r) {
            QStringList cells;
            for (const QJsonValue& v : rows[r].toArray())
                cells << v.toString();
            // Whole lists are compared, titles included, so a row saved with more or fewer than 40
            // cells would fail as well as one with a wrong text.
            QCOMPARE(cells, form->sgNK->Rows(r));
        }
    }

    // The stop date of the card list is the settings page's alone: activation leaves
    // the picker as it is, the page shows the stored one (another form's, perhaps),
    // and a save stores none.
    void theStopDateIsThePagesAlone()
    {
        QVERIFY(AppSettings::write(kInn, u"dateStopGS"_s, u"02.02.2022"_s));
        // Differs from the stored date, so that each comparison below shows which of the two the
        // picker holds.
        form->dtpStopGS->setDate(QDate(2025, 6, 15));
        form->FormActivate();
        QCOMPARE(form->dtpStopGS->date(), QDate(2025, 6, 15));
        form->sbSettingsGSClick();
        QCOMPARE(form->dtpStopGS->date(), QDate(2022, 2, 2));
        // A third date is put into the picker and saved; the setting must still hold the first
        // one.
        form->dtpStopGS->setDate(QDate(2023, 3, 3));
        form->sbSaveGSClick();
        QCOMPARE(AppSettings::read(kInn, u"dateStopGS"_s), u"02.02.2022"_s);
        // The start date is stored by the same save, which proves that the save ran and left out
        // the stop date alone.
        QCOMPARE(AppSettings::read(kInn, u"dateStartGS"_s),
                 form->dtpStartGS->date().toString(u"dd.MM.yyyy"_s));
    }

    // The open dialog names the catalogue's export files, and the form knows no other
    // workbook: the operator site's upload template and a sheet titled as a set table
    // are read as any card table, without a word.
    void otherWorkbooksOpenAsCardTables_data()
    {
        // "firstColumn" lists column 0 from the title row down, so it checks the number of rows as
        // well as their texts.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::addColumn<int>("cols");
        QTest::newRow("the site's upload template")
            << u"site"_s << QStringList{u"Шаблон"_s, u"Tnved"_s, u"value"_s, u"6203"_s} << 2;
        QTest::newRow("a set table") << u"sets"_s << QStringList{u"ГТИН набора"_s, u"4600000000017"_s} << 7;
    }
    void otherWorkbooksOpenAsCardTables()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, firstColumn);
        QFETCH(int, cols);
        const QString file = home->file(u"book.xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(prompt->requests().first().caption, u"Файл выгрузки из Национального каталога"_s);
        // The filter has its label and its pattern separated by "|"; the part before the first one
        // is what the user sees.
        QCOMPARE(prompt->requests().first().filter.section(u'|', 0, 0),
                 u"Файлы выгрузки из Национального каталога(*.xlsx)"_s);
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The grid takes the width of the sheet, 2 or 7 columns, and is not widened to the 40 of a
        // bicycle table.
        QCOMPARE(form->sgNK->ColCount(), cols);
        QStringList shown;
        for (int r = 0; r < form->sgNK->RowCount(); ++r)
            shown << form->sgNK->Cells(0, r);
        QCOMPARE(shown, firstColumn);
    }
};

TEXTORIAN_TEST_MAIN(TestBicycleList)
#include "tst_bicyclelist.moc"
