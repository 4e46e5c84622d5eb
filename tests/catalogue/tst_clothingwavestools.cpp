/*
 * Drives the wave-3 and wave-4 clothing forms by calling their click handlers directly and checks
 * what they leave behind: grid cells, messages, written files and the requests that reached a
 * local fake HTTP service. Each test builds a form with makeForm() or its own copy of those steps,
 * then seeds either the fake catalogue or the grid, queues the answers the dialogs will need, and
 * only then clicks. The prompt fixture, the temporary home, the HTTP service and the form are
 * shared by the helpers and renewed around each test. Tests that suit both waves take the wave
 * number from a data row, and a few expectations branch on it.
 */
#include "CardFormHost.h"
#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkClothingWave.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp3v/lp3v_OpisanieFRM.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "catalogue/lp4v/lp4v_OpisanieFRM.h"
#include "common/AppSettings.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// This INN has a correct check digit, which the GTIN list depends on: the weighted sum of the
// first nine digits is 267, 267 mod 11 is 3, and the last digit is 3. With a number that fails the
// check no list file would be written. The value also appears in file names and in the expected
// file lines.
const QString kInn = u"7707083893"_s;
using Cells = QMap<int, QString>;

// Builds one catalogue attribute. The id decides which grid column the value reaches, and the
// optional type can feed a column of its own: id 35 with "44" and "РОССИЯ" fills column 9 with the
// size and column 8 with the size type.
json attr(int id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", id}, {"attr_value", value}};
    // Without a type the key is absent altogether, not present with a null value.
    if (type)
        a["attr_value_type"] = type;
    return a;
}

// Builds a full card as the catalogue answers it. The brand and the published status are fixed, so
// tests expecting "Бренд" or "Опубликована" in a card row rely on them. The good id should equal
// the id given to the listed good of the same GTIN.
json card(long long goodId, const QString& gtin, const char* name, const json& attrs,
          const json& flags = json::object())
{
    // The nested braces of identified_by make an array holding one object. nlohmann turns a braced
    // list of string-keyed pairs into an object, so dropping a level would change the shape.
    json c{{"good_id", goodId},
           {"good_name", name},
           {"brand_name", "Бренд"},
           {"good_status", "published"},
           {"identified_by", json::array({{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
           {"good_attrs", attrs}};
    // Flags are merged last, so a flag may add a key such as is_set or replace one of the defaults
    // above.
    for (auto it = flags.begin(); it != flags.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

// Seven fixed digits plus n padded to seven give 14 characters: listedGtin(55) is
// "04607000000055". The tail is a plain counter, no check digit is computed, and n above 9999999
// would lengthen the result.
QString listedGtin(int n)
{
    return u"0460700%1"_s.arg(n, 7, 10, QChar(u'0'));
}

// Turns a sparse map into a full 31-column row. Keys must lie in 0 to 30. Columns left out become
// empty strings, so comparing a whole grid row with this also proves that the unnamed columns are
// empty.
QStringList row31(const Cells& cells)
{
    QStringList out(31);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        out[it.key()] = it.value();
    return out;
}

// Flattens one row of the read-back JSON. QJsonValue::toString() gives an empty string for a
// number or a null, so a cell that came back as anything but text shows up as empty and fails the
// comparison.
QStringList cellsOf(const QJsonValue& row)
{
    QStringList out;
    for (const QJsonValue& v : row.toArray())
        out << v.toString();
    return out;
}

} // namespace

// The table tools of the two later clothing waves: the attributes of the listed cards
// and the GTIN list file, the workbooks (written and read back by openpyxl), the set
// editor, the customer-table tools "1" and "2" of wave 3, and the optional page with
// the exemption reasons and the wave-4 editor additions, against the fake catalogue.
class TestClothingWavesTools : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNkClothingWaveForm> form;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

    // Any wave other than 3 gets the wave-4 form. A second call in one test replaces the earlier
    // form, and raw pointers taken from it are dead afterwards.
    void makeForm(int wave)
    {
        if (wave == 3)
            form = std::make_unique<TNC_lp3v_frm>();
        else
            form = std::make_unique<TNC_lp4v_frm>();
        // The host callbacks are wired before FormShow(), so they are already in place for
        // whatever the form asks on opening.
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
    }
    // One ten-digit code for each wave, used wherever a listed card or a row must carry a code
    // fitting the form under test.
    static QString codeOf(int wave) { return wave == 3 ? u"6108210000"_s : u"6203421100"_s; }
    // Loads the given goods into the form through its own listing button. If the grid holds a
    // working table the form asks before replacing it, so such a test must queue an OK first, as
    // workbooksSaved() does.
    void list(std::vector<json> goods)
    {
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        // Drops the messages of the listing itself, so that later checks of prompt->texts() see
        // only what the tested step says.
        prompt->clearRecord();
    }
    // Has Python write a workbook of the given kind and opens it in the form. Returns the script's
    // error, or an empty string on success. The caller must check it, because after an error
    // nothing was opened and the grid still holds its former content.
    QString openWorkbook(const QString& kind)
    {
        const QString file = home->file(kind + u".xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        if (!error.isEmpty())
            return error;
        // The file must be queued before the click, since the open dialog takes its answer during
        // the handler.
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        return {};
    }
    // Returns the first sheet only, as an object with "title" and "rows". If the script fails, its
    // error goes to the log and the result has neither key, so the caller's title comparison is
    // what fails.
    QJsonObject readBack(const QString& file)
    {
        QString error;
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error).object();
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return book[u"sheets"_s].toArray().first().toObject();
    }
    // Puts a customer's table straight into the grid, without going through a workbook. Each row
    // must follow the order of the 11 headings. The goods code sits in column 9 here and moves to
    // column 11 once the tool has rebuilt the table.
    void customerTable(const QList<QStringList>& rows)
    {
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(11);
        // One more than the data rows, for the heading in row 0, so rows.at(0) lands in grid row
        // 1.
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s, u"Товарный знак"_s, u"Артикул"_s,
                      u"Цвет"_s, u"Тип размера"_s, u"Размер"_s, u"Состав"_s, u"ТН ВЭД"_s, u"Страна"_s});
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
    }
    // The wave-3 picker's tree for the TN VED check, and the standard name switches.
    std::unique_ptr<Tlp3v_OpisanieFRM> toolForm()
    {
        // The caller has to keep the returned picker for as long as the form may check codes: the
        // form gets only a raw pointer to it. Ignoring the return value would destroy the picker
        // at once.
        makeForm(3);
        auto picker = std::make_unique<Tlp3v_OpisanieFRM>();
        // The captured address stays valid across the return, because moving a unique_ptr does not
        // move the object it owns.
        form->host.tnvedNodes = [p = picker.get()] { return p->nodeTexts(); };
        // These switches decide which parts enter a composed name. Brand, colour, size and article
        // are on, hence "Трусы женские, цвет черный, размер 44, артикул A1", while the material
        // and the country below are off and do not appear in it.
        for (const char* on : {"cbBrand", "cbColor", "cbRazmer", "cbArt"})
            form->switches.value(QLatin1String(on))->setChecked(true);
        for (const char* off : {"cbMaterial", "cbCountry"})
            form->switches.value(QLatin1String(off))->setChecked(false);
        return picker;
    }
    // Shared by the _data slots of tests that run once for each wave. The column name must stay
    // "wave", since QFETCH looks it up by the variable's name.
    static void addWaves()
    {
        QTest::addColumn<int>("wave");
        QTest::newRow("wave 3") << 3;
        QTest::newRow("wave 4") << 4;
    }

private slots:
    void init()
    {
        // Comes first, because the home used below belongs to the session.
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        // Both host names lead to the same local service, so http->requests() is one list in
        // sending order. hiddenTestRequests() relies on this when it indexes requests to two
        // different services.
        home->pointHostAt(u"NationalCatalog"_s, *http);
        home->pointHostAt(u"TrueApi"_s, *http);
    }
    void cleanup()
    {
        // Torn down in the reverse of the order of creation: the form talks to the service and the
        // catalogue was built on it, so the service goes last but for the session.
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the wave-4 picker

    // A code picked in the wave-4 tree puts the form on the group whose code list holds
    // it: both belt codes under the belts, the leather gloves under the gloves.
    void waveFourPickerGroups_data()
    {
        // The group is an index into the form's group box, so inserting an item before these two
        // groups changes the expected numbers.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("group");
        QTest::newRow("belts 4203300000") << u"4203300000"_s << 8;
        QTest::newRow("belts 4203400000") << u"4203400000"_s << 8;
        QTest::newRow("gloves 4203210000") << u"4203210000"_s << 7;
        QTest::newRow("gloves 4015120001") << u"4015120001"_s << 7;
    }
    void waveFourPickerGroups()
    {
        QFETCH(QString, code);
        QFETCH(int, group);
        makeForm(4);
        // The wave-4 picker works with its form through this global, so it is set by hand here.
        // The cast holds because makeForm(4) built exactly this type.
        NC_lp4v_frm = static_cast<TNC_lp4v_frm*>(form.get());
        // Runs also when a QVERIFY leaves the test early. Without it the global would still point
        // to the form after cleanup() has deleted it.
        const auto forget = qScopeGuard([] { NC_lp4v_frm = nullptr; });
        Tlp4v_OpisanieFRM picker;
        picker.mainGeometry = [] { return QRect(); };
        form->show();
        int index = -1;
        for (int i = 0; i < picker.nodes().size() && index < 0; ++i)
            if (picker.nodes().at(i).text.startsWith(code + u':'))
                index = i;
        // Stops here if the code has no node, as selectNode() would otherwise be given -1.
        QVERIFY(index >= 0);
        picker.show();
        picker.selectNode(index);
        picker.TreeView1DblClick();
        QCOMPARE(form->cbTnved_G->currentIndex(), group);
        QVERIFY(form->edTNVED->currentText().startsWith(code));
    }

    // ---- "РЕКВИЗИТЫ" and the GTIN list

    // 60 listed cards are asked 25, 25 and 10 at a time; the failing second portion is
    // reported and its rows stay list rows, out of the GTIN list; the read cards become
    // 31-column card rows and are appended to the wave's GTIN list file, again when
    // asked again.
    void attributesOfTheListedCards_data() { addWaves(); }
    // Of the 60 listed cards only numbers 1, 30 and 55 have attributes in the store. Card 1 is
    // read in the first portion, 30 falls into the failing second one, and 55 is read in the
    // third, which shows that a failure does not stop the portions after it.
    void attributesOfTheListedCards()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // The quotes in the name and in the kind are there on purpose: the GTIN list writes the
        // two differently. The types of 13914 and 35 are needed too, as they fill columns 3 and 8.
        catalogue->store().add(
            card(901, listedGtin(1), "Трусы \"Люкс\"",
                 json::array({attr(3959, "6108210000"), attr(13914, "A-1", "Артикул"),
                              attr(12, "ТРУСЫ \"ПАНТИ\""), attr(36, "ЧЕРНЫЙ"), attr(14013, "ЖЕНСКИЙ"),
                              attr(35, "44", "РОССИЯ"), attr(2483, "Хлопок 100%"), attr(13933, "6108210000"),
                              attr(13836, "ТР ТС 017/2011"), attr(2630, "КИТАЙ"), attr(23300, "письмо"),
                              attr(23765, "СГР-1"), attr(23557, "ЕАЭС N RU Д-1:::2024-03-05"),
                              attr(23561, "СС-2"), attr(2503, "ООО Фабрика"), attr(2482, "ООО Импорт"),
                              attr(13797, "K-7"), attr(14024, "170"), attr(557, "ВЗРОСЛЫЙ")})));
        catalogue->store().add(card(930, listedGtin(30), "Майка", json::array({attr(12, "МАЙКА")})));
        catalogue->store().add(
            card(955, listedGtin(55), "Набор белья",
                 json::array({attr(2630, "КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)"), attr(13933, "6108210000")}),
                 json{{"is_set", 1}}));
        // Fails the request that contains this GTIN. With portions of 25 that is the one for cards
        // 26 to 50, so all 25 of them are lost although card 30 itself is in the store.
        catalogue->failCardsOf(listedGtin(30), 500);
        std::vector<json> goods;
        // The ids run from 901 to 960, so that cards 1, 30 and 55 get the ids 901, 930 and 955 of
        // the stored cards.
        for (int i = 1; i <= 60; ++i)
            goods.push_back(FakeCatalogue::listedGood(listedGtin(i), u"Изделие"_s, u"published"_s,
                                                      {u"published"_s}, 900 + i, codeOf(wave)));
        list(std::move(goods));
        QCOMPARE(form->sgNK->RowCount(), 61);
        form->udKolGs->setValue(25);
        // Forgets the requests made by the listing, leaving only those of the attributes button to
        // be counted.
        http->clearRequests();

        form->sbRekClick();

        QList<int> asked;
        // Counts the GTINs of each request by splitting its semicolon-separated parameter, so 60
        // cards show as 25, 25 and 10. A retry of the failed portion would appear as a fourth
        // number.
        for (const auto& r : http->requests())
            if (r.path == u"/v3/feed-product"_s)
                asked << int(r.param(u"gtins"_s).split(u';').size());
        QCOMPARE(asked, (QList<int>{25, 25, 10}));
        // One message: the two cards read, the failed portion under the catalogue's
        // words, the cards the other answers left out under their own reason.
        const auto gtins = [](int from, int to, int skip = 0) {
            // Joins the GTINs of a range as the message does. The default skip of 0 leaves nothing
            // out, since card numbers start at 1.
            QStringList out;
            for (int i = from; i <= to; ++i)
                if (i != skip)
                    out << listedGtin(i);
            return out.join(u", "_s);
        };
        // Only cards 1 and 55 were read, hence 2 of 60. The failures are grouped by portion and
        // not by reason: 2 to 25 are absent from the first answer, 26 to 50 carry the error, and
        // 51 to 60 without 55 come under the first reason again.
        QCOMPARE(prompt->texts(),
                 QStringList{u"Реквизиты получены не для всех карточек: 2 из 60\r\nНе получены:\r\n"
                             u"Нет в ответе каталога:\r\n"_s +
                             gtins(2, 25) + u"\r\n(500) Внутренняя ошибка сервера:\r\n"_s + gtins(26, 50) +
                             u"\r\nНет в ответе каталога:\r\n"_s + gtins(51, 60, 55)});
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), 31);
        QCOMPARE(form->sgNK->Cells(14, 0), u"ГТИН"_s);
        // The declaration "ЕАЭС N RU Д-1:::2024-03-05" is cut at ":::" into column 20 and, with
        // the date turned to 05.03.2024, column 21. The value "СС-2" of attribute 23561 is
        // expected nowhere, and row31() makes the comparison insist on that. Column 16 holds the
        // two-letter code found for the country name.
        QCOMPARE(form->sgNK->Rows(1), row31({{0, u"6108"_s},
                                             {1, u"Трусы \"Люкс\""_s},
                                             {2, u"Бренд"_s},
                                             {3, u"Артикул"_s},
                                             {4, u"A-1"_s},
                                             {5, u"ТРУСЫ \"ПАНТИ\""_s},
                                             {6, u"ЧЕРНЫЙ"_s},
                                             {7, u"ЖЕНСКИЙ"_s},
                                             {8, u"РОССИЯ"_s},
                                             {9, u"44"_s},
                                             {10, u"Хлопок 100%"_s},
                                             {11, u"6108210000"_s},
                                             {12, u"ТР ТС 017/2011"_s},
                                             {14, listedGtin(1)},
                                             {15, u"Единица товара"_s},
                                             {16, u"CN"_s},
                                             {18, u"письмо"_s},
                                             {19, u"СГР-1"_s},
                                             {20, u"ЕАЭС N RU Д-1"_s},
                                             {21, u"05.03.2024"_s},
                                             {24, u"ООО Фабрика"_s},
                                             {25, u"ООО Импорт"_s},
                                             {26, u"K-7"_s},
                                             {27, u"170"_s},
                                             {28, u"ВЗРОСЛЫЙ"_s},
                                             {29, u"901"_s},
                                             {30, u"Опубликована"_s}}));
        // The set by its flag, its country by the long name of China.
        QCOMPARE(form->sgNK->Cells(15, 55), u"Набор"_s);
        QCOMPARE(form->sgNK->Cells(16, 55), u"CN"_s);
        // The failed portion's rows are left as the list had them.
        QCOMPARE(form->sgNK->Cells(1, 30), listedGtin(30));
        // A list row has its GTIN in column 1, a card row in column 14. The unread card therefore
        // has nothing in the card columns, and the file checked below has no line for it.
        QCOMPARE(form->sgNK->Cells(14, 30), QString());
        QCOMPARE(form->sgNK->Cells(29, 30), QString());

        // The wave is part of the name, so each wave has its own list, for example
        // Gtin_lp3v_7707083893.txt.
        const QString file = u"Gtin_lp%1v_"_s.arg(wave) + kInn + u".txt"_s;
        const QString header =
            uR"x(№;GTIN;"Наименование товара";Бренд;"Вид товара";Артикул/Модель;Цвет;Размер;"Целевой пол";"Состав изделия";"ТН ВЭД";"Гр.ТН ВЭД";Страна;Country;"ИНН произв.";Статус;"Тип карточки";;;;;;;;;;;;;;)x"_s;
        // The raw strings need the delimiter x because "(CN|CHN)" followed by a quote would end a
        // plain raw literal. In the data the name has its quotes as "&quot;" while those of the
        // kind go out unchanged. The size is value, space and type, so the set without a size
        // gives a single space. The set also lacks attribute 3959, which leaves its heading field
        // empty although the code is there.
        const QString lines =
            uR"x(0;04607000000001;"Трусы &quot;Люкс&quot;";"Бренд";"ТРУСЫ "ПАНТИ"";"A-1";"ЧЕРНЫЙ";"44 РОССИЯ";"ЖЕНСКИЙ";"Хлопок 100%";6108210000;6108;"156: КИТАЙ (CN|CHN)";CN;7707083893;"Опубликована";"Единица товара";)x"_s
            u"\r\n"_s
            uR"x(0;04607000000055;"Набор белья";"Бренд";"";"";"";" ";"";"";6108210000;;"156: КИТАЙ (CN|CHN)";CN;7707083893;"Опубликована";"Набор";)x"_s
            u"\r\n"_s;
        // Comparing decoded lines makes a failure readable. The byte comparison after it also
        // covers the encoding and the line ends.
        QCOMPARE(platform::fromCp1251(home->read(file)).split(u"\r\n"_s),
                 (header + u"\r\n"_s + lines).split(u"\r\n"_s));
        QCOMPARE(home->read(file), platform::toCp1251(header + u"\r\n"_s + lines));
        // A second save adds the two lines again but not the header, so the header is written only
        // when the file is started.
        QVERIFY(form->SaveRekTxt());
        QCOMPARE(home->read(file), platform::toCp1251(header + u"\r\n"_s + lines + lines));
        form->resize(1280, 1000);
        testsupport::screenshot(form.get(), u"lp%1v_attributes.png"_s.arg(wave));
    }

    // The GTIN list is named by a participant INN that passes the check only: with a
    // wrong one the cards are read but no file is written, and the user is told.
    void gtinListNeedsACheckedInn()
    {
        // Built by hand instead of with makeForm(), which would wire the valid INN. The order is
        // the same: wire the host, then call FormShow().
        form = std::make_unique<TNC_lp3v_frm>();
        wireCardHost(*form, [] { return u"../1234"_s; });
        form->FormShow();
        catalogue->store().add(card(901, listedGtin(1), "Трусы", json::array({attr(12, "ТРУСЫ")})));
        platform::StringGrid& g = *form->sgNK;
        // Fakes the state after a listing: list mode, nine columns, the GTIN in column 1 and the
        // card id in column 6. The mode has to agree with the layout, since it tells the handler
        // how to read the row.
        form->ModeNK = u"AL"_s;
        g.setColCount(9);
        g.setRowCount(2);
        g.setRows(1, {u"1"_s, listedGtin(1), u"Трусы"_s, u"Бренд"_s, u"Опубликована"_s, QString(), u"901"_s});
        form->sbRekClick();
        // The row is filled in although the INN is refused: the check guards only the writing of
        // the list.
        QCOMPARE(g.Cells(5, 1), u"ТРУСЫ"_s);
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->texts().first().endsWith(u"Проверьте ИНН участника"_s),
                 qPrintable(prompt->texts().first()));
        QCOMPARE(QDir(home->path()).entryList({u"Gtin_*"_s}, QDir::Files), QStringList());
    }

    // After "РЕКВИЗИТЫ" on the shown form, wave 4 hides the drafts, moderation and
    // sign-all panels of the list; wave 3 keeps those of a working table.
    void attributesHideTheBulkPanelsInWaveFour_data() { addWaves(); }
    void attributesHideTheBulkPanelsInWaveFour()
    {
        QFETCH(int, wave);
        makeForm(wave);
        form->resize(1200, 850);
        // isVisible() is true only when the parents are shown as well, so this test needs the form
        // on the screen. Tests that never show it ask isHidden() instead.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        catalogue->store().add(card(901, listedGtin(1), "Изделие", json::array({attr(12, "БРЮКИ")})));
        catalogue->store().add(card(902, listedGtin(2), "Изделие", json::array({attr(12, "БРЮКИ")})));
        // One draft and one unsigned card, so that the list has something for the bulk panels,
        // which must be visible before the click for their hiding to mean anything.
        list({FakeCatalogue::listedGood(listedGtin(1), u"Изделие"_s, u"draft"_s, {u"draft"_s}, 901,
                                        codeOf(wave)),
              FakeCatalogue::listedGood(listedGtin(2), u"Изделие"_s, u"notsigned"_s, {u"notsigned"_s}, 902,
                                        codeOf(wave))});
        QCOMPARE(form->sgNK->RowCount(), 3);
        QVERIFY(form->pModerat->isVisible());
        QVERIFY(form->pSignAll->isVisible());
        QVERIFY(form->sbRek->isVisible());

        // A real mouse click, unlike the direct handler calls elsewhere, so the button's
        // connection is exercised too. The events are pumped before the panels are examined.
        QTest::mouseClick(form->sbRek, Qt::LeftButton);
        platform::pumpEvents();

        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Cells(5, 1), u"БРЮКИ"_s);
        QCOMPARE(form->pDraft->isVisible(), wave == 3);
        QCOMPARE(form->pModerat->isVisible(), wave == 3);
        // The sign-all panel is asserted for wave 4 alone. For wave 3 this test makes no statement
        // about it after the click.
        if (wave == 4)
            QVERIFY(!form->pSignAll->isVisible());
        testsupport::screenshot(form.get(), u"lp%1v_after_attributes.png"_s.arg(wave));
    }

    // ---- workbooks

    // A sheet of 40 columns loads 32; a set table opens as sets (its empty member rows
    // dropped); the operator site's template is refused and empties the table; the
    // permit dates of a card table keep their dates.
    void workbooksOpen_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        // A value of -1 means that the column count is not compared, as for the refused template.
        // The row counts include the heading, so 1 stands for a table without data.
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Cells>("firstRow");
        const QString site = u"Вы открыли шаблон, предназначенный для загрузки на сайте честного знака\r\n"
                             u"Работа с этим файлом не поддерживается. Сделайте шаблон из программы"_s;
        for (int wave : {3, 4}) {
            QTest::addRow("wave %d wide", wave) << wave << u"wide"_s << u"TK"_s << 32 << 3 << QString()
                                                << Cells{{0, u"r0c0"_s}, {31, u"r0c31"_s}};
            QTest::addRow("wave %d sets", wave)
                << wave << u"sets"_s << u"NABOR"_s << 7 << 4 << QString()
                << Cells{{0, u"4600000000017"_s}, {5, u"4600000000024"_s}, {6, u"2"_s}};
            QTest::addRow("wave %d site template", wave)
                << wave << u"site"_s << u"TK"_s << -1 << 1 << site << Cells{};
            QTest::addRow("wave %d dates", wave) << wave << u"times"_s << u"TK"_s << 31 << 3 << QString()
                                                 << Cells{{21, u"17.05.2023"_s}, {23, u"17.05.2024"_s}};
        }
    }
    void workbooksOpen()
    {
        QFETCH(int, wave);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The alias Cells is needed here: written out, the comma inside QMap<int, QString> would
        // split the macro's arguments.
        QFETCH(Cells, firstRow);
        makeForm(wave);
        const QString error = openWorkbook(kind);
        // Reports a failure of the Python script by its own text, before the checks below could
        // fail for a less obvious reason.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // QTEST takes the expected value from the data column of that name, which saves a separate
        // QFETCH. The type of the expression must match the column's type exactly.
        QTEST(form->ModeNK, "mode");
        QTEST(form->sgNK->RowCount(), "rows");
        QFETCH(int, columns);
        if (columns > 0)
            QCOMPARE(form->sgNK->ColCount(), columns);
        // Only the cells named in the data row are compared, in the first row below the heading.
        for (auto it = firstRow.cbegin(); it != firstRow.cend(); ++it)
            QCOMPARE(form->sgNK->Cells(it.key(), 1), it.value());
        if (kind == "times"_L1) {
            // The row with only its article is gone; a date text and a short date stay.
            QCOMPARE(form->sgNK->Cells(1, 2), u"Колготки"_s);
            QCOMPARE(form->sgNK->Cells(21, 2), u"17.05.2024"_s);
            QCOMPARE(form->sgNK->Cells(23, 2), u"2024-05-17"_s);
            QVERIFY(form->ckbMy->isChecked());
            QCOMPARE(form->lbItog->text(), u"2"_s);
        }
        // The grid has three rows of members below the heading, yet the total is 1: it counts
        // sets, not member rows.
        if (kind == "sets"_L1)
            QCOMPARE(form->lbItog->text(), u"1"_s);
        // The folder of the chosen file is remembered in every case of the table, the refused
        // template included.
        QCOMPARE(AppSettings::read(CatalogueSettings::PathNC), home->path());
    }

    // A workbook that cannot be read is told and leaves the table as it was.
    void unreadableWorkbookLeavesTheTable()
    {
        makeForm(3);
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(1, 1, u"Трусы"_s);
        // The name has the right extension but the content is plain text, so the refusal has to
        // come from reading the file and not from the dialog.
        const QString file = home->write(u"broken.xlsx"_s, "not a workbook");
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось прочитать xlsx-файл\r\nФайл "_s + file +
                                              u" не является книгой xlsx"_s});
        QCOMPARE(form->sgNK->Cells(1, 1), u"Трусы"_s);
    }

    // The working table saved whole, the card list as the GTINs for code orders;
    // openpyxl reads both back.
    void workbooksSaved_data() { addWaves(); }
    void workbooksSaved()
    {
        QFETCH(int, wave);
        makeForm(wave);
        platform::StringGrid& g = *form->sgNK;
        // The heading is taken from the form's own profile, so this test follows a change of
        // titles without being edited.
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        g.setColCount(31);
        g.setRowCount(3);
        g.setRows(0, titles);
        g.setRows(1, row31({{0, u"6108"_s}, {1, u"Трусы \"Люкс\""_s}, {14, u"4600000000017"_s}}));
        // The date is stored as text and must come back as text. A real date cell would not return
        // as the same string and would fail the row comparison.
        g.setRows(2, row31({{0, u"6115"_s}, {1, u"Колготки"_s}, {21, u"17.05.2024"_s}}));
        form->ModeNK = u"TK"_s;
        const QString cards = home->file(u"cards.xlsx"_s);
        prompt->expectFile(cards);
        form->sbSaveXlsxClick();
        // The record of the last dialog holds the file name suggested by the form, which is
        // separate from the path queued as the answer.
        QCOMPARE(prompt->requests().last().fileName, u"Описание товаров для НК Textorian ИНН "_s + kInn);
        QJsonObject sheet = readBack(cards);
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(cellsOf(rows[r]), g.Rows(r));

        // A workbook that cannot be written is told, and nothing is left behind.
        const QString nowhere = home->file(u"missing/cards.xlsx"_s);
        // The folder "missing" does not exist, so the write itself fails after the dialog has been
        // answered.
        prompt->expectFile(nowhere);
        form->sbSaveXlsxClick();
        QVERIFY2(prompt->texts().last().startsWith(u"Ошибка: "_s), qPrintable(prompt->texts().last()));
        QVERIFY(!QFile::exists(nowhere));

        // Must be queued before list(), whose click meets the working table filled above and asks
        // whether to replace it.
        prompt->expectAnswer(platform::ModalResult::OK); // the list replaces the working table
        list({FakeCatalogue::listedGood(u"4607000000093"_s, u"Трусы \"Люкс\""_s, u"draft"_s, {u"draft"_s},
                                        901, codeOf(wave))});
        QCOMPARE(form->ModeNK, u"AL"_s);
        const QString orders = home->file(u"orders.xlsx"_s);
        prompt->expectFile(orders);
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание Gtin для заказов Textorian ИНН "_s + kInn);
        sheet = readBack(orders);
        QCOMPARE(sheet[u"title"_s].toString(), u"Gtin для заказов"_s);
        rows = sheet[u"rows"_s].toArray();
        QCOMPARE(cellsOf(rows[0]), (QStringList{u"Кол-во"_s, u"GTIN"_s, u"Наименование"_s}));
        // The quantity is left empty, and a 13-digit GTIN gets a leading zero in this sheet:
        // 4607000000093 becomes 04607000000093.
        QCOMPARE(cellsOf(rows[1]), (QStringList{QString(), u"04607000000093"_s, u"Трусы \"Люкс\""_s}));
    }

    // "Заполнить": the chosen country's code into every row after OK.
    void countryFill_data() { addWaves(); }
    void countryFill()
    {
        QFETCH(int, wave);
        makeForm(wave);
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(3);
        // The box holds the full country text, and only the two-letter part of the brackets goes
        // into the rows: "156: КИТАЙ (CN|CHN)" gives CN.
        form->ACcbCountry->setEditText(u"156: КИТАЙ (CN|CHN)"_s);
        // The fill asks for confirmation, so the OK has to be waiting before the click.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbContryClick();
        QCOMPARE(form->sgNK->Cells(16, 1), u"CN"_s);
        QCOMPARE(form->sgNK->Cells(16, 2), u"CN"_s);
    }

    // "Обновить данные в выбранной строке": the editors into the chosen row; a code box
    // of fewer than ten characters leaves the row's code.
    void correctTheChosenRow_data() { addWaves(); }
    void correctTheChosenRow()
    {
        QFETCH(int, wave);
        makeForm(wave);
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(0, form->profile().layouts.value(u"TK"_s).titles);
        form->sgNK->setRows(2, row31({{1, u"Старое имя"_s}, {11, codeOf(wave)}, {16, u"RU"_s}}));
        form->sgNK->setRow(2);
        // With the own-name box checked the memo's text is the name, so "Новое имя" must arrive in
        // the row as typed.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Новое имя"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        // Five characters, fewer than ten, so column 11 must still hold the code given to the row
        // above.
        form->edTNVED->setEditText(u"61082"_s);
        form->ACcbCountry->setEditText(u"156: КИТАЙ (CN|CHN)"_s);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(1, 2), u"Новое имя"_s);
        QCOMPARE(form->sgNK->Cells(2, 2), u"Бренд"_s);
        QCOMPARE(form->sgNK->Cells(11, 2), codeOf(wave));
        QCOMPARE(form->sgNK->Cells(16, 2), u"CN"_s);
        // Row 1 was never chosen and has to stay empty, which shows that only the selected row is
        // written.
        QCOMPARE(form->sgNK->Cells(1, 1), QString());
    }

    // The heading column of a corrected row: wave 3 takes it from the group box, wave 4
    // from the code box, whose gloves and belts groups name no heading of their own.
    void correctionWritesTheHeading_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("group"); // the beginning of the group box's item
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("heading");
        // The group and the code disagree here on purpose, 6111 against 6108210000, so the result
        // tells which of the two was used. The trousers row does the same for wave 4 with 6103
        // against 6203421100.
        QTest::newRow("wave 3") << 3 << u"6111"_s << u"6108210000"_s << u"6111"_s;
        // The group's name has no digits to take a heading from, and the leading space of the code
        // must not count: the expected heading is 4203.
        QTest::newRow("wave 4 gloves") << 4 << u"Рукавицы"_s << u" 4203291000"_s << u"4203"_s;
        QTest::newRow("wave 4 trousers") << 4 << u"6103"_s << u"6203421100"_s << u"6203"_s;
    }
    void correctionWritesTheHeading()
    {
        QFETCH(int, wave);
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(QString, heading);
        makeForm(wave);
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(0, form->profile().layouts.value(u"TK"_s).titles);
        // Column 0 starts as "0000", so a correction that left the heading alone would be noticed.
        form->sgNK->setRows(1, row31({{0, u"0000"_s}, {1, u"Старое имя"_s}, {11, codeOf(wave)}}));
        form->sgNK->setRow(1);
        int item = -1;
        for (int i = 0; i < form->cbTnved_G->count() && item < 0; ++i)
            if (form->cbTnved_G->itemText(i).startsWith(group))
                item = i;
        QVERIFY(item >= 0);
        form->cbTnved_G->setCurrentIndex(item);
        // Typed after the group is chosen, so that this text is what the click finds, whatever the
        // change of group did to the code box.
        form->edTNVED->setEditText(code);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(0, 1), heading);
    }

    // ---- the set editor

    // Cards of the list become members (the same card twice: quantity 2), a unit card
    // takes none, a hand-typed quantity counts as 0, and the set template is written and
    // read back by openpyxl.
    void setEditor_data() { addWaves(); }
    void setEditor()
    {
        QFETCH(int, wave);
        makeForm(wave);
        list({FakeCatalogue::listedGood(u"4607000000017"_s, u"Трусы"_s, u"published"_s, {u"published"_s}, 901,
                                        codeOf(wave)),
              FakeCatalogue::listedGood(u"4607000000024"_s, u"Майка"_s, u"published"_s, {u"published"_s}, 902,
                                        codeOf(wave))});
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        // The handler is called by the test itself: setting an index in code is not a user's
        // choice, for which Qt emits activated().
        form->cbTovarGtinSelect();
        form->sgNK->setRow(1);
        form->nAddNaborClick();
        // The unit card refuses members, so the first cell below the heading is still empty.
        QCOMPARE(form->sgNabor->Cells(0, 1), QString());

        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        // Adding the same card twice raises the quantity of its row to 2 instead of making a
        // second row. The card of row 2 then gets a row of its own with quantity 1.
        form->nAddNaborClick();
        form->nAddNaborClick();
        form->sgNK->setRow(2);
        form->nAddNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), 3);
        QCOMPARE(form->sgNabor->Rows(1), (QStringList{u"4607000000017"_s, u"2"_s, u"Трусы"_s}));
        QCOMPARE(form->sgNabor->Rows(2), (QStringList{u"4607000000024"_s, u"1"_s, u"Майка"_s}));
        // isHidden() reports the widget's own state and works although the form is never shown.
        // Having members shows the save button and hides the composition panel.
        QVERIFY(!form->sbSaveTabNabor->isHidden());
        QVERIFY(form->pSostavNabor->isHidden());
        // Grid row 2 belongs to the second card, which is still the selected one. The text "abc"
        // counts as 0, and adding the card once more makes it 1.
        form->sgNabor->setCells(1, 2, u"abc"_s);
        form->nAddNaborClick();
        QCOMPARE(form->sgNabor->Cells(1, 2), u"1"_s);

        // Without a name the handler stops with a message before any file dialog, which is why no
        // file is queued yet.
        form->mmNK->setPlainText(QString());
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->texts().last(), u"Вы не указали название набора"_s);
        form->mmNK->setPlainText(u"Набор белья"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        form->acGtinBox->setEditText(u"4607000000093"_s);
        // Twelve characters are typed but ten are expected in the sheet, so the export cuts the
        // code to its first ten.
        form->edTNVED->setEditText(codeOf(wave) + u"12"_s);
        const QString file = home->file(u"sets.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание наборов для НК Textorian ИНН "_s + kInn);
        const QJsonObject sheet = readBack(file);
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания наборов"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(cellsOf(rows[0]), form->profile().layouts.value(u"NABOR"_s).titles);
        // The set's own fields stand only on its first row. Each further member has them blank,
        // and this is how rows of one set are told from the start of the next.
        QCOMPARE(cellsOf(rows[1]), (QStringList{u"4607000000093"_s, u"Набор белья"_s, u"Бренд"_s,
                                                codeOf(wave), QString(), u"4607000000017"_s, u"2"_s}));
        QCOMPARE(cellsOf(rows[2]), (QStringList{QString(), QString(), QString(), QString(), QString(),
                                                u"4607000000024"_s, u"1"_s}));

        // Taking the members out one by one brings the composition panel back.
        form->sgNabor->setRow(2);
        // Removed from the bottom up, so that taking out row 2 does not shift the row removed
        // next.
        form->sbDelTovarNaborClick();
        form->sgNabor->setRow(1);
        form->sbDelTovarNaborClick();
        // The grid keeps one blank row below the heading when the last member goes, so an empty
        // set has a row count of 2 and not 1.
        QCOMPARE(form->sgNabor->RowCount(), 2);
        QVERIFY(form->sbSaveTabNabor->isHidden());
        QVERIFY(!form->pSostavNabor->isHidden());
    }

    // ---- tool "1" and tool "2" (wave 3)

    // A customer's table becomes a 30-column working table of technical cards: names
    // composed, countries turned into codes, rows of one name merged, and the kinds,
    // colours and countries outside their lists reported in windows-1251 files.
    void customerTableTool()
    {
        // The variable is needed although nothing here reads it: the form asks this picker for its
        // code list during the click.
        auto picker = toolForm();
        // The first two rows differ only in letter case, spaces and an empty brand against "нет",
        // so both compose the same name and merge into one row with 10 + 5 = 15. The other three
        // each carry something outside a list or a special sex, and the total stays 10 + 5 + 3 + 2
        // + 1 = 21.
        customerTable({
            {u"10"_s, u"ТРУСЫ"_s, u"ЖЕНСКИЙ"_s, u"нет"_s, u"A1"_s, u"ЧЕРНЫЙ"_s, u"РОССИЯ"_s, u"44"_s,
             u"ХЛОПОК 100%"_s, u"6108210000"_s, u"США"_s},
            {u"5"_s, u" трусы "_s, u"женский"_s, QString(), u"A1"_s, u"черный"_s, u"РОССИЯ"_s, u"44"_s,
             u"ХЛОПОК 100%"_s, u"6108210000"_s, u"сша"_s},
            {u"3"_s, u"КОЛГОТКИ"_s, u"БЕЗ УКАЗАНИЯ ПОЛА"_s, u"Бренд"_s, u"K2"_s, u"МАЛИНОВЫЙ ЗАКАТ"_s,
             QString(), QString(), u"ПОЛИАМИД"_s, u"6115101001"_s, u"Атлантида"_s},
            {u"2"_s, u"БРИДЖЫ"_s, u"МУЖСКОЙ"_s, u"Бренд"_s, u"B3"_s, u"БЕЛЫЙ"_s, u"РОССИЯ"_s, u"50"_s,
             u"ХЛОПОК"_s, u"6115101001"_s, u"Китай"_s},
            {u"1"_s, u"ШТАНИШКИ"_s, u"УНИВЕРСАЛЬНЫЙ (УНИСЕКС)"_s, u"нет"_s, u"S5"_s, u"БЕЛЫЙ"_s, u"РОССИЯ"_s,
             u"62"_s, u"ХЛОПОК"_s, u"6111201000"_s, u"Россия"_s},
        });

        // Unlisted kinds, colours and countries are reported but do not stop the tool: it goes on
        // to rebuild the table and to count the codes.
        form->sbCheckClick();

        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Вид изделия отсутствуют в списке допустимых \r\nШТАНИШКИ   исправьте его и "
                         u"попробуйте снова"_s,
                         u"Цвета отсутствуют в списке допустимых \r\nМАЛИНОВЫЙ ЗАКАТ   исправьте их и "
                         u"попробуйте снова"_s,
                         u"Не удалось определить страну производства в таблице \r\nАтлантида   исправьте "
                         u"ее и попробуйте снова"_s,
                         u"Количество кодов в заказе: 21"_s,
                         u"Количество кодов в заказе клиента: 21\r\nКоличество кодов  после  обработки: 21"_s,
                         u"Сохраните таблицу для последующей работы"_s}));
        QCOMPARE(home->read(u"Вид изделия кривой.txt"_s), platform::toCp1251(u"ШТАНИШКИ\r\n"_s));
        QCOMPARE(home->read(u"Цвет не возможен.txt"_s), platform::toCp1251(u"МАЛИНОВЫЙ ЗАКАТ\r\n"_s));
        QCOMPARE(home->read(u"Страны не существуют.txt"_s), platform::toCp1251(u"Атлантида\r\n"_s));
        platform::StringGrid& g = *form->sgNK;
        // The working table made by this tool has 30 columns, one fewer than a table read from the
        // catalogue. Its five rows are the heading and four merged rows.
        QCOMPARE(g.ColCount(), 30);
        QCOMPARE(g.RowCount(), 5);
        const QString regulation = u"ТР ТС 017/2011 \"О безопасности продукции легкой промышленности\""_s;
        // Only the filled columns are compared. Both "нет" and an empty brand end as "Без
        // товарного знака", which does not enter the composed name.
        const Cells first{{0, u"15"_s},
                          {1, u"Трусы женские, цвет черный, размер 44, артикул A1"_s},
                          {2, u"Без товарного знака"_s},
                          {3, u"Артикул"_s},
                          {4, u"A1"_s},
                          {5, u"ТРУСЫ"_s},
                          {6, u"ЧЕРНЫЙ"_s},
                          {7, u"ЖЕНСКИЙ"_s},
                          {8, u"РОССИЯ"_s},
                          {9, u"44"_s},
                          {10, u"ХЛОПОК 100%"_s},
                          {11, u"6108210000"_s},
                          {12, regulation},
                          {15, u"Техническая карточка"_s},
                          {16, u"US"_s}};
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            QCOMPARE(g.Cells(it.key(), 1), it.value());
        // An unspecified sex and an empty size are left out of the name, while the brand keeps its
        // letter case. The colour is used although it is not in the list.
        QCOMPARE(g.Cells(1, 2), u"Колготки Бренд, цвет малиновый закат, артикул K2"_s);
        // An empty size type is replaced by dashes, so the column is never blank for such a row.
        QCOMPARE(g.Cells(8, 2), u"---"_s);
        // A country that was not recognised stays as the customer wrote it, where recognised ones
        // become codes.
        QCOMPARE(g.Cells(16, 2), u"Атлантида"_s);
        QCOMPARE(g.Cells(1, 3), u"Бриджы мужские Бренд, цвет белый, размер 50, артикул B3"_s);
        QCOMPARE(g.Cells(16, 3), u"CN"_s);
        QCOMPARE(g.Cells(1, 4), u"Штанишки унисекс, цвет белый, размер 62, артикул S5"_s);
        QCOMPARE(g.Cells(16, 4), u"RU"_s);
        const Cells titles{{1, u"Наименование товара"_s},
                           {3, u"Арт.Тип"_s},
                           {5, u"Вид изделия"_s},
                           {12, u"Регламент/Стандарт"_s},
                           {14, u"ГТИН"_s},
                           {15, u"Признак"_s},
                           {16, u"Страна"_s}};
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            QCOMPARE(g.Cells(it.key(), 0), it.value());
        QCOMPARE(form->lbItog->text(), u"4"_s);
        QVERIFY(!form->sbCheck->isHidden());
    }

    // A code of the wrong length, or one the wave's tree lacks, ends the tool with its
    // message; an unknown code is marked in the table.
    void customerTableCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell");
        QTest::newRow("short")
            << u"610821"_s
            << u"Не все строки содержат 10 знаков ТН ВЭД. Первая (2). Исправьте и попробуйте снова"_s
            << u"610821"_s;
        QTest::newRow("unknown")
            << u"6108999999"_s
            << u"Не все строки содержат допустимый ТН ВЭД. Первая (2). Сохраните таблицу и "
               u"отправьте клиенту для редактирования"_s
            << u"6108999999_НЕТ"_s;
    }
    void customerTableCodes()
    {
        QFETCH(QString, code);
        auto picker = toolForm();
        customerTable({{u"1"_s, u"ТРУСЫ"_s, u"ЖЕНСКИЙ"_s, u"нет"_s, u"A1"_s, u"БЕЛЫЙ"_s, u"РОССИЯ"_s, u"44"_s,
                        u"ХЛОПОК"_s, u"6108210000"_s, u"Россия"_s},
                       {u"1"_s, u"ТРУСЫ"_s, u"ЖЕНСКИЙ"_s, u"нет"_s, u"A2"_s, u"БЕЛЫЙ"_s, u"РОССИЯ"_s, u"44"_s,
                        u"ХЛОПОК"_s, code, u"Россия"_s}});
        form->sbCheckClick();
        // Only the last message is compared, as this is the one the tool ends with.
        QTEST(prompt->texts().last(), "message");
        // Column 11 exists only after the rebuild, since the customer's table has columns 0 to 10.
        // An unknown code is marked by the suffix "_НЕТ", while a short one stays as it was.
        QTEST(form->sgNK->Cells(11, 2), "cell");
        QCOMPARE(form->sgNK->Cells(11, 1), u"6108210000"_s);
    }

    // Tool "2" fills GTIN and card id into the rows named as a card of the wave's
    // codes (a quote as "&quot;"), over 2000 listed cards in two pages.
    void catalogueGtinTool()
    {
        makeForm(3);
        std::vector<json> goods;
        for (int i = 1; i <= 2000; ++i)
            goods.push_back(FakeCatalogue::listedGood(listedGtin(i), u"Изделие %1"_s.arg(i), u"published"_s,
                                                      {u"published"_s}, 100000 + i, u"6108210000"_s));
        // Index 1499 is card 1500, which lies on the second page of 1000. Its GTIN can reach the
        // grid only if that page is fetched and searched too.
        goods[1499] = FakeCatalogue::listedGood(listedGtin(1500), u"Трусы \"Люкс\""_s, u"published"_s,
                                                {u"published"_s}, 101500, u"6108210000"_s);
        // Two cards share the name "Плавки" under different codes. The row is expected to get card
        // 10 with 6211110000 and not card 11.
        goods[9] = FakeCatalogue::listedGood(listedGtin(10), u"Плавки"_s, u"published"_s, {u"published"_s},
                                             100010, u"6211110000"_s);
        goods[10] = FakeCatalogue::listedGood(listedGtin(11), u"Плавки"_s, u"published"_s, {u"published"_s},
                                              100011, u"6211330000"_s);
        // The name fits row 3, but the code is not among those of the wave, so the row must remain
        // without a GTIN.
        goods[11] = FakeCatalogue::listedGood(listedGtin(12), u"Куртка"_s, u"published"_s, {u"published"_s},
                                              100012, u"6201400000"_s);
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(31);
        g.setRowCount(4);
        g.setRows(1, row31({{1, u"Трусы &quot;Люкс&quot;"_s}}));
        g.setRows(2, row31({{1, u"Плавки"_s}}));
        // The text in column 30 stands outside the 30 columns the tool leaves, and the column
        // count checked below shows that it is gone.
        g.setRows(3, row31({{1, u"Куртка"_s}, {30, u"лишнее"_s}}));
        http->clearRequests();

        form->sbPereborClick();

        QStringList offsets;
        // Collects the offset of each request, whatever its path, so an extra request of any kind
        // would lengthen the list. Two full pages cover the 2000 cards, and no third one is asked
        // for.
        for (const auto& r : http->requests())
            offsets << r.param(u"offset"_s);
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u'|')));
        QCOMPARE(offsets, (QStringList{u"0"_s, u"1000"_s}));
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(g.ColCount(), 30);
        QCOMPARE(g.Cells(14, 0), u"GTIN"_s);
        QCOMPARE(g.Cells(29, 0), u"good_ID"_s);
        QCOMPARE(g.Cells(14, 1), u'0' + listedGtin(1500));
        QCOMPARE(g.Cells(29, 1), u"101500"_s);
        QCOMPARE(g.Cells(14, 2), u'0' + listedGtin(10));
        QCOMPARE(g.Cells(29, 2), u"100010"_s);
        QCOMPARE(g.Cells(14, 3), QString());
    }

    // A failing first page is told with its code's text; the wave-4 form has no tools.
    void catalogueGtinToolFailure()
    {
        makeForm(3);
        QVERIFY(!form->sbPerebor->isHidden());
        // With the first page failing there is a single message and no attempt at the next page,
        // hence the count of 1.
        catalogue->failList(500);
        form->sbPereborClick();
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->texts().first().startsWith(u"Ошибка (500) при запросе карточек. "_s) &&
                     !prompt->texts().first().contains(u"Описание: "_s),
                 qPrintable(prompt->texts().first()));
        // Replaces the wave-3 form. Nothing after this line concerns the failure set above, only
        // the buttons wave 4 keeps hidden.
        makeForm(4);
        QVERIFY(form->sbCheck->isHidden());
        QVERIFY(form->sbPerebor->isHidden());
    }

    // ---- the optional page and the wave-4 additions

    // The optional page follows its check box; each exemption reason shows its
    // explanation, a typed text none; the name memo opens with the own-name box.
    void optionalPage_data() { addWaves(); }
    void optionalPage()
    {
        QFETCH(int, wave);
        makeForm(wave);
        const int page = form->PageControl1->indexOf(form->tsDop);
        QVERIFY(!form->PageControl1->isTabVisible(page));
        form->cbNotMandat->setChecked(true);
        // The box is set first and the handler called second, since the handler acts on the state
        // it finds.
        form->cbNotMandatClick();
        QVERIFY(form->PageControl1->isTabVisible(page));
        QCOMPARE(form->PageControl1->currentIndex(), page);
        form->cbNotMandat->setChecked(false);
        form->cbNotMandatClick();
        QVERIFY(!form->PageControl1->isTabVisible(page));
        QCOMPARE(form->PageControl1->currentIndex(), 0);

        QVERIFY(form->edOtkP->isHidden());
        form->cbNoSert->setChecked(true);
        form->cbNoSertClick();
        QVERIFY(!form->edOtkP->isHidden());
        QCOMPARE(form->edOtkP->count(), 9);
        QSet<QString> hints;
        for (int i = 0; i < form->edOtkP->count(); ++i) {
            form->edOtkP->setCurrentIndex(i);
            form->edOtkPSelect();
            QVERIFY(!form->edOtkP->toolTip().isEmpty());
            hints << form->edOtkP->toolTip();
        }
        // A set drops duplicates, so nine entries mean that no two reasons share an explanation.
        QCOMPARE(hints.size(), 9);
        form->edOtkP->setCurrentIndex(form->edOtkP->findText(u"ИНДИВИДУАЛЬНЫЙ ПОШИВ"_s));
        form->edOtkPSelect();
        QCOMPARE(form->edOtkP->toolTip(), u"Изделия, изготовленные по индивидуальным заказам населения\r\n"
                                          u"с учётом особенностей фигур в единичном экземпляре"_s);
        form->edOtkP->setCurrentIndex(
            form->edOtkP->findText(u"СПАСАТЕЛЬНЫЕ ЖИЛЕТЫ, ИЗГОТОВЛЕННЫЕ ПО ГОСТУ 58108-2019"_s));
        form->edOtkPSelect();
        QCOMPARE(form->edOtkP->toolTip(), u"Спасательные жилеты, изготовленные по ГОСТ 58108-2019"_s);
        // Setting the edit text of a Qt combo box leaves its current index on the earlier reason.
        // The hint becomes empty only if the handler goes by the text and not by the index.
        form->edOtkP->setEditText(u"ПРОЧЕЕ"_s);
        form->edOtkPSelect();
        QCOMPARE(form->edOtkP->toolTip(), QString());

        // The own kind goes into the composed name as it is typed.
        form->ckbMy->setChecked(false);
        // This entry stands for a kind outside the reference list and brings the separate box for
        // the user's own kind into play.
        form->ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
        form->ACcbVidSelect();
        // No handler is called after the typing: the change of text alone has to recompose the
        // name, and its letter case is kept.
        form->ACcbVidMy->setEditText(u"Жилет сигнальный"_s);
        QVERIFY2(form->mmNK->toPlainText().startsWith(u"Жилет сигнальный"_s),
                 qPrintable(form->mmNK->toPlainText()));

        QCOMPARE(form->ckbMy->text(), u"Самостоятельное указание наименования"_s);
        form->ckbMy->setChecked(false);
        QVERIFY(!form->mmNK->isEnabled());
        // Toggling the box is enough to open or close the memo, again without a handler call.
        form->ckbMy->setChecked(true);
        QVERIFY(form->mmNK->isEnabled());
    }

    // Wave 4: the GTIN button asks the catalogue only for 13 or 14 characters, the code
    // box's hint is its code, and a chosen colour stays alone in the list until the
    // next drop-down.
    void waveFourAdditions()
    {
        makeForm(4);
        auto* w4 = static_cast<TNC_lp4v_frm*>(form.get());
        // Twelve characters are one too few. The check on zero requests also shows that opening
        // the form sends none.
        w4->acGtinBox->setEditText(u"460700000001"_s);
        w4->sbSearchGTINClick();
        QCOMPARE(prompt->texts(), QStringList{u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s});
        QCOMPARE(http->requests().size(), 0);
        // Both lengths are sent exactly as typed: the 13-digit form gets no leading zero in the
        // request.
        for (const QString& gtin : {u"4607000000017"_s, u"04607000000017"_s}) {
            http->clearRequests();
            w4->acGtinBox->setEditText(gtin);
            w4->sbSearchGTINClick();
            QCOMPARE(http->requests().size(), 1);
            QCOMPARE(http->requests().first().path, u"/v3/product"_s);
            QCOMPARE(http->requests().first().param(u"gtin"_s), gtin);
        }
        QVERIFY(!w4->sbSearchGTIN->isHidden());

        // A category chosen by hand brings its kinds, the first shown and named.
        w4->ckbMy->setChecked(false);
        // The category is appended and selected by the test, so the result does not depend on the
        // box already offering it. The change handler then fills the seven kinds and composes the
        // name from the first.
        w4->cbKategoriya->addItem(u"Защитные головные уборы"_s);
        w4->cbKategoriya->setCurrentIndex(w4->cbKategoriya->count() - 1);
        w4->cbKategoriyaChange();
        QCOMPARE(w4->ACcbVid->count(), 7);
        QCOMPARE(w4->ACcbVid->currentText(), u"КОЗЫРЁК"_s);
        QVERIFY2(w4->mmNK->toPlainText().startsWith(u"Козырёк"_s), qPrintable(w4->mmNK->toPlainText()));

        w4->edTNVED->setEditText(u"6203421100"_s);
        QCOMPARE(w4->edTNVED->toolTip(), u"6203421100"_s);

        // Remembers the full number of colours, because choosing one shrinks the list to that
        // entry and opening the drop-down has to bring back the same number without losing the
        // choice.
        const int all = w4->ACcbColor->count();
        QVERIFY(all > 10);
        w4->ACcbColor->setCurrentIndex(w4->ACcbColor->findText(u"СИНИЙ"_s));
        w4->ACcbColorSelect();
        QCOMPARE(w4->ACcbColor->count(), 1);
        QCOMPARE(w4->ACcbColor->currentText(), u"СИНИЙ"_s);
        w4->ACcbColor->onDropDown();
        QCOMPARE(w4->ACcbColor->count(), all);
        QCOMPARE(w4->ACcbColor->currentText(), u"СИНИЙ"_s);
    }

    // The two hidden test requests go out as built and show nothing.
    void hiddenTestRequests()
    {
        // The answers are registered before the form exists, so both paths are ready when the
        // buttons are clicked.
        http->reply(u"POST"_s, u"/api/v4/true-api/rd/list"_s, 200, "{}");
        http->reply(u"GET"_s, u"/v3/linked-gtins"_s, 200, "{}");
        makeForm(3);
        QVERIFY(form->SpeedButton1->isHidden());
        form->SpeedButton1Click();
        auto* w3 = static_cast<TNC_lp3v_frm*>(form.get());
        QVERIFY(w3->SpeedButton2->isHidden());
        w3->SpeedButton2Click();
        // The surrounding spaces are to be trimmed: the request must carry "key-1". A key also
        // changes the way of signing in, from the bearer token to a query parameter.
        w3->ApiKeyGS = u" key-1 "_s;
        w3->SpeedButton2Click();
        QCOMPARE(prompt->texts(), QStringList());
        const QList<testsupport::RecordedRequest> sent = http->requests();
        // The record was not cleared after makeForm(), so exactly three requests also means that
        // opening the form sent none.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].method, u"POST"_s);
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer operator-token"));
        // The alias json is the ordered variant, which keeps the members as they were sent. The
        // plain nlohmann type sorts its keys and would hide a wrong order from the comparison
        // below.
        const json body = json::parse(sent[0].body.toStdString());
        const json& document = body["documents"][0];
        QStringList members;
        for (auto it = document.begin(); it != document.end(); ++it)
            members << QString::fromStdString(it.key());
        QCOMPARE(members, (QStringList{u"type"_s, u"number"_s, u"dateFrom"_s}));
        QCOMPARE(document["type"].get<std::string>(), std::string("CONFORMITY_DECLARATION"));
        QCOMPARE(document["dateFrom"].get<std::string>(), std::string("2024-10-07"));
        QCOMPARE(sent[0].path, u"/api/v4/true-api/rd/list"_s);
        QCOMPARE(sent[1].path, u"/v3/linked-gtins"_s);
        QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer operator-token"));
        // With a key set the token must be absent, not sent alongside it.
        QVERIFY(!sent[2].hasHeader("Authorization"));
        QCOMPARE(sent[2].param(u"apikey"_s), u"key-1"_s);
    }
};

// Q_OBJECT in a source file needs the moc output included at its end. The include follows this
// file's name, so renaming one means renaming the other.
TEXTORIAN_TEST_MAIN(TestClothingWavesTools)
#include "tst_clothingwavestools.moc"
