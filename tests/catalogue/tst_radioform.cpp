#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/radio/RadioProfile.h"
#include "common/Shoes.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

using Cells = QList<QPair<int, QString>>;

QString day(const QDate& d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

} // namespace

// The radio-electronics card form: its settings against the settings file, its card
// list against the fake catalogue, its views and its table.
class TestRadioForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    QString inn = kInn;
    bool innMarked = false;
    QList<int> pauses;

    std::unique_ptr<TNC_radio_frm> makeForm()
    {
        auto form = std::make_unique<TNC_radio_frm>();
        wireCardHost(*form, [this] { return inn; });
        form->host.groupCaption = [] { return u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s; };
        form->host.markInnWrong = [this] { innMarked = true; };
        form->pause = [this](int ms) { pauses << ms; };
        return form;
    }
    void store(const QString& key, const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, key, value);
    }
    QString stored(const QString& key)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }
    static bool ticked(const TNkCardForm& form, const QString& name)
    {
        return form.switches.value(name)->isChecked();
    }
    // A unit card that passes the check, in a form shown once.
    std::unique_ptr<TNC_radio_frm> cardForm()
    {
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        // Lamp parts: a category with every type of the variable characteristic.
        choose(*form, u"8539"_s, u"Части ламп и осветительного оборудования"_s);
        form->ACcbVid->setEditText(u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s);
        form->ACcbBrand->setEditText(u"Север"_s);
        form->edArtikul->setText(u"T8"_s);
        form->acOKPD->setEditText(u"27.40.39.113 Светильники с светодиодными лампами"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        return form;
    }
    // The group of that heading, then the category, as the user picks them.
    static void choose(TNC_radio_frm& form, const QString& heading, const QString& category)
    {
        for (int i = 0; i < form.cbTnved_G->count(); ++i)
            if (form.cbTnved_G->itemText(i).startsWith(heading))
                form.cbTnved_G->setCurrentIndex(i);
        form.cbTnved_GChange();
        if (!category.isEmpty())
            form.cbKategoriya->setCurrentIndex(form.cbKategoriya->findText(category));
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    static QStringList row(const TNkCardForm& form, int r) { return form.sgNK->Rows(r); }
    // A lamp-torch unit card of the working table as the editor writes it.
    static QStringList baseRow()
    {
        QStringList row(31);
        for (const auto& [col, text] : Cells{{0, u"8513"_s},
                                             {1, u"Фонарь \"Луч\""_s},
                                             {2, u"Север"_s},
                                             {3, u"ФОНАРЬ"_s},
                                             {5, u"T8"_s},
                                             {6, u"Артикул"_s},
                                             {7, u"27.40.21.110"_s},
                                             {8, u"ОТСУТСТВУЕТ"_s},
                                             {9, u"ОТСУТСТВУЕТ"_s},
                                             {10, u"8513100000"_s},
                                             {11, u"Единица товара"_s},
                                             {12, u"Фонари"_s},
                                             {13, u"RU"_s},
                                             {14, u"4600000000017"_s}})
            row[col] = text;
        return row;
    }
    static QStringList with(QStringList row, const Cells& changes)
    {
        for (const auto& [col, text] : changes)
            row[col] = text;
        return row;
    }
    void table(TNC_radio_frm& form, const QList<QStringList>& rows)
    {
        form.ModeNK = u"TK"_s;
        platform::StringGrid& g = *form.sgNK;
        g.setColCount(31);
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, form.profile().layouts.value(u"TK"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
    }

private slots:
    void init()
    {
        startSession();
        inn = kInn;
        innMarked = false;
        pauses.clear();
        Shoes::KodTG = u"radio"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- activation and the settings tab

    void profileIsReadWhole()
    {
        const NkProfile::Profile& p = RadioProfile::shared();
        QCOMPARE(p.groupCaption, u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(p.layouts.value(u"TK"_s).titles.size(), 32);
        QCOMPARE(p.layouts.value(u"AL"_s).titles.size(), 9);
        QCOMPARE(p.layouts.value(u"NABOR"_s).titles.size(), 7);
        QCOMPARE(p.settings.switches.size(), 3);
    }

    void activationWithoutASection()
    {
        auto form = makeForm();
        form->FormActivate();
        QCOMPARE(day(form->dtpStartGS->date()), u"01.01.2026"_s);
        QCOMPARE(form->udKolGs->value(), 25);
        QVERIFY(ticked(*form, u"cbBrand"_s));
        QVERIFY(ticked(*form, u"cbArt"_s));
        QVERIFY(!ticked(*form, u"cbCountry"_s));
        QVERIFY(!form->cboxApiKey->isChecked());
        QVERIFY(form->ApiKeyGS.isEmpty());
        form->sbSettingsGSClick();
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QCOMPARE(day(form->dtpStartGS->date()), u"01.01.2020"_s);
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
    }

    void activationReadsTheSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown"); // the start date or the portion after activation
        QTest::newRow("portion above the cap") << u"CountNK"_s << u"40"_s << u"25"_s;
        QTest::newRow("portion zero keeps the minimum") << u"CountNK"_s << u"0"_s << u"1"_s;
        QTest::newRow("portion negative") << u"CountNK"_s << u"-3"_s << u"1"_s;
        QTest::newRow("portion letters") << u"CountNK"_s << u"abc"_s << u"25"_s;
        QTest::newRow("portion kept") << u"CountNK"_s << u"7"_s << u"7"_s;
        QTest::newRow("start kept") << u"dateStartGS"_s << u" 15.03.2023 "_s << u"15.03.2023"_s;
        QTest::newRow("start blank") << u"dateStartGS"_s << u"  "_s << u"01.01.2026"_s;
        QTest::newRow("start not a date") << u"dateStartGS"_s << u"31.02.2024"_s << u"01.01.2026"_s;
    }
    void activationReadsTheSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        store(key, value);
        store(u"CountryNK"_s, u"1"_s);
        store(u"BrandNK"_s, u"0"_s);
        auto form = makeForm();
        form->FormActivate();
        const QString seen =
            key == "CountNK"_L1 ? QString::number(form->udKolGs->value()) : day(form->dtpStartGS->date());
        QCOMPARE(seen, shown);
        // The settings after a bad value are still read.
        QVERIFY(ticked(*form, u"cbCountry"_s));
        QVERIFY(!ticked(*form, u"cbBrand"_s));
        QVERIFY(ticked(*form, u"cbArt"_s));
    }

    // The stop date belongs to the settings tab: another form's stored stop date does
    // not narrow the list at activation, and a save does not write one.
    void stopDateIsTheTabsAlone()
    {
        store(u"dateStopGS"_s, u"01.02.2025"_s);
        auto form = makeForm();
        form->FormActivate();
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
        form->sbSettingsGSClick();
        QCOMPARE(day(form->dtpStopGS->date()), u"01.02.2025"_s);
        form->dtpStopGS->setDate(QDate(2025, 6, 30));
        form->sbSaveGSClick();
        QCOMPARE(stored(u"dateStopGS"_s), u"01.02.2025"_s);
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
    }

    void saveWritesTheTab()
    {
        store(u"apikeyGS"_s, u"old-key"_s);
        auto form = makeForm();
        form->FormActivate();
        QVERIFY(form->cboxApiKey->isChecked());
        QCOMPARE(form->ApiKeyGS, u"old-key"_s);
        form->sbSettingsGSClick();
        form->dtpStartGS->setDate(QDate(2024, 5, 6));
        form->udKolGs->setValue(12);
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        form->switches.value(u"cbArt"_s)->setChecked(false);
        form->edApiKey->clear(); // an emptied key is written empty and no longer used
        form->sbSaveGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"06.05.2024"_s);
        QCOMPARE(stored(u"CountNK"_s), u"12"_s);
        QCOMPARE(stored(u"CountryNK"_s), u"1"_s);
        QCOMPARE(stored(u"ArtikulNK"_s), u"0"_s);
        QCOMPARE(stored(u"BrandNK"_s), u"1"_s);
        QCOMPARE(stored(u"apikeyGS"_s), QString());
        QVERIFY(form->ApiKeyGS.isEmpty());
        auto again = makeForm();
        again->FormActivate();
        QVERIFY(!again->cboxApiKey->isChecked());
        QVERIFY(again->ApiKeyGS.isEmpty());
        QCOMPARE(again->udKolGs->value(), 12);
    }

    void standardSettings()
    {
        auto form = makeForm();
        form->FormActivate();
        form->sbSettingsGSClick();
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        form->udKolGs->setValue(3);
        prompt->expectAnswer(platform::ModalResult::No);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->lastText(), u"Вы уверены, что хотите установить стандартные настройки?"_s);
        QCOMPARE(day(form->dtpStartGS->date()), u"01.09.2024"_s);
        QCOMPARE(form->udKolGs->value(), 25);
        QVERIFY(!ticked(*form, u"cbCountry"_s));
        QCOMPARE(stored(u"dateStartGS"_s), u"<none>"_s); // refused: nothing saved
        prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"01.09.2024"_s);
        QCOMPARE(stored(u"CountNK"_s), u"25"_s);
    }

    void saveRefusesAWrongInn()
    {
        inn = u"7707083894"_s;
        auto form = makeForm();
        form->sbSaveGSClick();
        QCOMPARE(prompt->lastText(), u"Введен некорректный ИНН участника оборота"_s);
        QVERIFY(innMarked);
        QVERIFY(!QFile::exists(home->file(u"Textorian.ini"_s)) || stored(u"CountNK"_s) == u"<none>"_s);
    }

    // ---- the card list, its views and the table's routines

    void firstShowingKeepsTheList()
    {
        auto form = makeForm();
        form->FormShow();
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->pGruppNk->text(), u"   РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(form->pINN->text(), u" ИНН: "_s + kInn);
        // Clearing the table leaves the mode as it was, whichever it was.
        form->ClearSgNk();
        QCOMPARE(form->ModeNK, u"AL"_s);
        form->ModeNK = u"TK"_s;
        form->ClearSgNk();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->sgNK->ColCount(), 1);
        QCOMPARE(form->lbItog->text(), QString());
    }

    void listKeepsTheGroupsHeadings()
    {
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        std::vector<json> goods;
        const QStringList codes{u"8471300000"_s, u"9405110001"_s, u"8539500000"_s, u"6204420000"_s,
                                u"8504403000"_s};
        for (int i = 0; i < codes.size(); ++i)
            goods.push_back(FakeCatalogue::listedGood(u"046000000000%1"_s.arg(i, 2, 10, QChar(u'0')),
                                                      u"Лампа \"Свет %1\" E27"_s.arg(i), u"draft"_s,
                                                      {u"notsigned"_s, u"errors"_s}, 10 + i, codes.at(i)));
        goods[2]["good_detailed_status"] = json::array({"published"});
        catalogue->setListed(std::move(goods));
        form->sbGetAllClick();
        const testsupport::RecordedRequest& first = http->requests().first();
        QCOMPARE(first.param(u"good_status"_s), u"draft"_s);
        QVERIFY2(first.param(u"from_date"_s).endsWith(u"00:00:00"_s), qPrintable(first.query));
        QVERIFY2(first.param(u"to_date"_s).endsWith(u"23:59:59"_s), qPrintable(first.query));
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"AL"_s).titles);
        QCOMPARE(form->sgNK->RowCount(), 4); // 8471 (computers) and 6204 are not this group's
        QCOMPARE(form->sgNK->Cells(1, 1), u"04600000000001"_s);
        QCOMPARE(form->sgNK->Cells(1, 3), u"04600000000004"_s);
        QCOMPARE(form->sgNK->Cells(2, 1), u"Лампа \"Свет 1\" E27"_s);
        // The fixed order of the texts, not the order of the answer.
        QCOMPARE(form->sgNK->Cells(5, 1), u"Требует изменений, Ожидает подписания"_s);
        QCOMPARE(form->sgNK->Cells(5, 2), u"Опубликована"_s);
        QCOMPARE(form->lbItog->text(), u"3"_s);
        QStringList offered;
        for (int i = 0; i < form->cbStatOtbor->count(); ++i)
            offered << form->cbStatOtbor->itemText(i);
        QCOMPARE(offered, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"Ожидает подписания"_s,
                                       u"Требует изменений"_s}));
        form->resize(1200, 760);
        form->show();
        testsupport::screenshot(form.get(), u"radio_cardlist.png"_s);
    }

    void listPagesFollowTheTotal_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("offsets");
        QTest::newRow("1000") << 1000 << QStringList{u"0"_s};
        QTest::newRow("1001") << 1001 << QStringList{u"0"_s, u"1000"_s};
        QTest::newRow("2000") << 2000 << QStringList{u"0"_s, u"1000"_s, u"2000"_s};
    }
    void listPagesFollowTheTotal()
    {
        QFETCH(int, total);
        QFETCH(QStringList, offsets);
        auto form = makeForm();
        form->FormActivate();
        std::vector<json> goods = FakeCatalogue::waitingGoods(total);
        for (json& g : goods)
            g["tnved"] = "9405110001";
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                asked << r.param(u"offset"_s);
        QCOMPARE(asked, offsets);
        QCOMPARE(pauses, QList<int>(offsets.size() - 1, 1000));
        QCOMPARE(form->sgNK->RowCount(), total + 1);
    }

    void titleClickSortsByTheJoinedKey()
    {
        auto form = makeForm();
        platform::StringGrid& g = *form->sgNK;
        form->ModeNK = u"AL"_s;
        g.setColCount(3);
        g.setRowCount(5);
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setRows(0, {u"№"_s, u"GTIN"_s, u"Наименование"_s});
        g.setRows(1, {u"1"_s, u"56"_s, u"a"_s});
        g.setRows(2, {u"2"_s, u"5"_s, u"b"_s});
        g.setRows(3, {u"3"_s, u"567"_s, u"c"_s});
        g.setRows(4, {u"4"_s, u"Я"_s, u"d"_s});
        form->sgNKMouseUp(1, 0);
        // "567@" before "56@" before "5@": a digit sorts below "@", a letter above.
        QCOMPARE(g.Cols(1).mid(1), (QStringList{u"567"_s, u"56"_s, u"5"_s, u"Я"_s}));
        QCOMPARE(g.Cols(2).mid(1), (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s}));
        QCOMPARE(g.Cols(0).mid(1), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s})); // renumbered
        QCOMPARE(g.Rows(0), (QStringList{u"№"_s, u"GTIN"_s, u"Наименование"_s}));
        // Equal cells go by the rest of the row.
        g.setRows(1, {u"9"_s, u"1"_s, u"z"_s});
        g.setRows(2, {u"8"_s, u"1"_s, u"y"_s});
        form->ModeNK = u"TK"_s;
        form->sgNKMouseUp(1, 0);
        QCOMPARE(g.Cols(0).mid(1, 2), (QStringList{u"8"_s, u"9"_s}));
    }

    void codeGridTitles()
    {
        auto form = makeForm();
        platform::StringGrid kod;
        kod.setColCount(22);
        kod.setRowCount(2);
        for (int c = 0; c < 22; ++c)
            kod.setColWidths(c, 40);
        kod.setColWidths(9, -1);
        kod.setCells(9, 0, u"старый"_s);
        NkViews::TitleSgKod(form->profile(), kod);
        QCOMPARE(kod.Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(kod.Cells(8, 0), u"Артикул/Модель [Pr6]"_s);
        QCOMPARE(kod.Cells(9, 0), u"старый"_s); // hidden: keeps its title
        QCOMPARE(kod.Cells(10, 0), u"№ РПП [Pr8]"_s);
        QCOMPARE(kod.Cells(19, 0), u"Тип карточки"_s);
        QCOMPARE(kod.Cells(20, 0), QString());
    }

    void sessionLines()
    {
        auto form = makeForm();
        json results = json::array();
        const auto card = [](const char* gtin, const char* status, const char* group) {
            json c;
            c["gtin"] = gtin;
            c["goodStatus"] = status;
            c["productGroupId"] = group;
            c["name"] = "Лампа \"Свет\"";
            c["brand"] = "Север";
            c["productKind"] = "ЛАМПА СВЕТОДИОДНАЯ";
            c["model"] = "T8";
            c["tnVedCode10"] = "9405110001";
            c["okpd2Group"] = "27.40.39.113";
            c["country"] = "РОССИЯ";
            c["countryAlpha2"] = "RU";
            c["inn"] = "7707083893";
            return c;
        };
        results.push_back(card("04600000000011", "archived", "28"));
        results.push_back(card("04600000000028", "published", "28"));
        results.push_back(card("04600000000035", "published", "31")); // another group
        results.push_back(card("04600000000042", "draft", "28"));
        results[3]["productKind"] = "НЕТ В СПРАВОЧНИКЕ";
        results[3]["productKindOther"] = "НОЧНИК";
        results[3]["isSim"] = true;
        results[3]["isSet"] = true;
        json answer;
        answer["results"] = results;
        const QString text = QString::fromStdString(answer.dump());
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(text, false, false, lines, gtins));
        QCOMPARE(gtins, (QStringList{u"04600000000028"_s, u"04600000000042"_s}));
        QCOMPARE(lines.at(0), u"2;04600000000028;\"Лампа &quot;Свет&quot;\";\"Север\";\"ЛАМПА СВЕТОДИОДНАЯ\";"
                              "\"T8\";\"\";\"\";\"\";\"\";\"9405110001\";\"27.40.39.113\";\"РОССИЯ\";\"RU\";"
                              "\"7707083893\";\"Опубликована\";\"Единица товара\""_s);
        QVERIFY2(lines.at(1).startsWith(u"4;04600000000042;"_s), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(u";\"НОЧНИК\";"_s), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).endsWith(u";\"Черновик\";\"Набор ИМ\""_s), qPrintable(lines.at(1)));
        lines.clear();
        gtins.clear();
        QVERIFY(form->ViewGtinNK(text, false, true, lines, gtins));
        QCOMPARE(gtins, QStringList{u"04600000000028"_s});
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
        QVERIFY(!form->ViewGtinNK(u"not json"_s, false, false, lines, gtins));
        QCOMPARE(lines.size(), 1);
    }

    void cardKindsOfTheSessionList_data()
    {
        QTest::addColumn<bool>("isSet");
        QTest::addColumn<bool>("isKit");
        QTest::addColumn<bool>("isTech");
        QTest::addColumn<bool>("isSim");
        QTest::addColumn<QString>("kind");
        QTest::newRow("unit") << false << false << false << false << u"Единица товара"_s;
        QTest::newRow("set") << true << false << false << false << u"Набор"_s;
        QTest::newRow("kit before set") << true << true << false << false << u"Комплект"_s;
        QTest::newRow("technical before marking")
            << false << false << true << true << u"Техническая карточка"_s;
        QTest::newRow("marking card") << false << false << false << true << u"Карточка ИМ"_s;
        QTest::newRow("marking set") << true << false << false << true << u"Набор ИМ"_s;
    }
    void cardKindsOfTheSessionList()
    {
        QFETCH(bool, isSet);
        QFETCH(bool, isKit);
        QFETCH(bool, isTech);
        QFETCH(bool, isSim);
        QFETCH(QString, kind);
        QCOMPARE(NkViews::MarkingCardKind(isSet, isKit, isTech, isSim), kind);
    }

    // ---- the editor: card kinds, the name, the check, the working table

    void cardKindLayouts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("gtin");
        QTest::addColumn<bool>("set");
        QTest::newRow("unit") << u"Единица товара"_s << u"Карточка товара"_s << true << false;
        QTest::newRow("set") << u"Набор"_s << u"Карточка набора"_s << true << true;
        QTest::newRow("marking card")
            << u"Карточка ИМ"_s << u"Карточка индустриальной маркировки (ИМ)"_s << false << false;
        QTest::newRow("marking set") << u"Набор ИМ"_s << u"Карточка набора индустриальной маркировки (ИМ)"_s
                                     << false << true;
    }
    void cardKindLayouts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(bool, gtin);
        QFETCH(bool, set);
        auto form = cardForm();
        form->cbNotMandat->setChecked(true);
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        QCOMPARE(form->gbKart->title(), title);
        QCOMPARE(form->acGtinBox->isHidden(), !gtin);
        QCOMPARE(form->sbGenerateGTIN->isHidden(), !gtin);
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QCOMPARE(form->pNabor->isHidden(), !set);
        QCOMPARE(form->sbSaveGtin->isHidden(), set);
        QCOMPARE(form->control(u"rowFNN"_s)->isHidden(), set);
        QCOMPARE(form->control(u"rowArtikul"_s)->isHidden(), set);
        QCOMPARE(form->cbNotMandat->isChecked(), !set);
        QCOMPARE(form->ckbMy->isChecked(), set);
        QCOMPARE(form->mmNK->isEnabled(), set); // a set's name is typed
        if (set)
            QVERIFY(form->mmSostavNabor->toolTip().startsWith(u"Указываются все компоненты набора"_s));
        form->resize(1200, 820);
        form->show();
        testsupport::screenshot(
            form.get(),
            u"radio_card_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".png"_s);
        // Back to the unit card: its model and number lines return.
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        QVERIFY(!form->control(u"rowArtikul"_s)->isHidden());
        QVERIFY(!form->control(u"rowFNN"_s)->isHidden());
        QVERIFY(!form->acGtinBox->isHidden());
    }

    void composedName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QStringList>("off"); // switches turned off
        QTest::addColumn<QString>("name");
        const QString russia = u"643: РОССИЯ (RU|RUS)"_s;
        QTest::newRow("the example") << u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s << QString() << u"Север"_s
                                     << u"T8"_s << russia << QStringList{}
                                     << u"Лампа светодиодная трубчатая Север, артикул T8, Россия"_s;
        QTest::newRow("no brand in capitals")
            << u"ЛАМПА"_s << QString() << u"БЕЗ ТОВАРНОГО ЗНАКА"_s << u"A1"_s << russia << QStringList{}
            << u"Лампа, артикул A1, Россия"_s;
        QTest::newRow("brand нет") << u"ЛАМПА"_s << QString() << u"Нет"_s << u"A1"_s << QString()
                                   << QStringList{} << u"Лампа, артикул A1"_s;
        QTest::newRow("switches off") << u"ЛАМПА"_s << QString() << u"Север"_s << u"A1"_s << russia
                                      << QStringList{u"cbBrand"_s, u"cbArt"_s, u"cbCountry"_s} << u"Лампа"_s;
        QTest::newRow("empty article still named")
            << u"ЛАМПА"_s << QString() << u"Север"_s << QString() << QString() << QStringList{}
            << u"Лампа Север, артикул "_s;
        QTest::newRow("own kind") << u"НЕТ В СПРАВОЧНИКЕ"_s << u"ночник детский"_s << u"Север"_s << u"N1"_s
                                  << QString() << QStringList{} << u"Ночник детский Север, артикул N1"_s;
        QTest::newRow("own kind missing") << u"НЕТ В СПРАВОЧНИКЕ"_s << QString() << u"Север"_s << u"N1"_s
                                          << QString() << QStringList{} << QString();
        QTest::newRow("no kind") << QString() << QString() << u"Север"_s << u"N1"_s << russia << QStringList{}
                                 << QString();
        QTest::newRow("country of five characters")
            << u"ЛАМПА"_s << QString() << u"Север"_s << u"A1"_s << u"КИТАЙ"_s << QStringList{}
            << u"Лампа Север, артикул A1"_s;
    }
    void composedName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, own);
        QFETCH(QString, brand);
        QFETCH(QString, article);
        QFETCH(QString, country);
        QFETCH(QStringList, off);
        QFETCH(QString, name);
        auto form = cardForm();
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        for (const QString& s : off)
            form->switches.value(s)->setChecked(false);
        form->ACcbVid->setEditText(kind);
        form->ACcbVidMy->setEditText(own);
        form->ACcbBrand->setEditText(brand);
        form->edArtikul->setText(article);
        form->ACcbCountry->setEditText(country);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
        // A name typed by hand stays as typed.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Свой текст"_s);
        form->edArtikul->setText(u"X9"_s);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), u"Свой текст"_s);
    }

    // The refusals of the card check, in the order they are tried: each row breaks one
    // thing more than a card that passes.
    void cardCheckRefusals_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: the card passes
        QTest::addColumn<QString>("focus");
        QTest::newRow("passes") << QString() << QString() << QString() << QString();
        QTest::newRow("own kind") << u"ACcbVid"_s << u"НЕТ В СПРАВОЧНИКЕ"_s
                                  << u"Необходимо заполнить собственный вид изделия"_s << QString();
        QTest::newRow("name") << u"mmNK"_s << u" \r\n "_s << u"Необходимо указать название товара"_s
                              << QString();
        QTest::newRow("brand") << u"ACcbBrand"_s << u"  "_s << u"Необходимо указать товарный знак"_s
                               << u"ACcbBrand"_s;
        QTest::newRow("article") << u"edArtikul"_s << u" "_s << u"Необходимо заполнить артикул"_s
                                 << u"edArtikul"_s;
        QTest::newRow("okpd") << u"acOKPD"_s << QString() << u"Необходимо выбрать/заполнить ОКПД"_s
                              << u"acOKPD"_s;
        QTest::newRow("okpd points elsewhere") << u"acOKPD"_s << u"27.4.039.113 Светильники"_s
                                               << u"ОКПД должен быть в формате XX.XX.XX.XXX"_s << u"acOKPD"_s;
        QTest::newRow("okpd without the last group")
            << u"acOKPD"_s << u"27.40.39"_s << u"ОКПД должен быть в формате XX.XX.XX.XXX"_s << u"acOKPD"_s;
    }
    void cardCheckRefusals()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto form = cardForm();
        form->show();
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Лампа\r\nсветодиодная\\T8"_s);
        if (!control.isEmpty())
            form->setTextOf(control, value);
        const bool ok = form->CheckKartNK();
        QCOMPARE(ok, message.isEmpty());
        if (!ok) {
            QCOMPARE(prompt->lastText(), message);
            if (!focus.isEmpty()) {
                QWidget* wanted = form->control(focus);
                QWidget* got = form->focusWidget();
                QVERIFY2(got == wanted || wanted->isAncestorOf(got), qPrintable(focus));
            }
        } else {
            // Line breaks become blanks and backslashes "/" before anything else (the
            // memo keeps a typed CR LF as one line break).
            QCOMPARE(form->mmNK->toPlainText(), u"Лампа светодиодная/T8"_s);
        }
    }

    void cardCheckOfTheOtherKinds()
    {
        auto form = cardForm();
        // A set asks neither article nor OKPD2.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор ИМ"_s));
        form->cbTovarGtinSelect();
        form->mmNK->setPlainText(u"Набор ламп"_s);
        form->edArtikul->clear();
        form->acOKPD->setEditText(QString());
        QVERIFY(form->CheckKartNK());
        QVERIFY(prompt->texts().isEmpty());
        // A unit card without a GTIN is asked for one; refused, the check fails.
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        form->edArtikul->setText(u"T8"_s);
        form->acOKPD->setEditText(u"27.40.39.113"_s);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->lastText(), u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"_s +
                                         QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s);
        // A catalogue card's GTIN: the change must be confirmed; refused, the box is freed.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Карточка ИМ"_s));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEnabled(false);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->lastText(), u"Вы действительно хотите внести изменения в существующую карточку?"_s);
        QVERIFY(form->acGtinBox->isEnabled());
    }

    void addedRowFillsTheColumns()
    {
        auto form = cardForm();
        // The catalogue's list is on the table: a card added replaces it.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setCells(1, 1, u"04600000000099"_s);
        form->ACcbVidMy->setEditText(u"НОЧНИК"_s); // ignored: the kind is listed
        form->cbVidPX->setCurrentIndex(form->cbVidPX->findText(u"ДЛИНА"_s));
        form->cbVidPXSelect();
        QCOMPARE(form->cbMinPX->count(), 2);
        QCOMPARE(form->cbMinPX->currentText(), u"мм"_s);
        form->edMaxPX->setText(u" 1200 "_s);
        form->cbMaxPX->setCurrentIndex(form->cbMaxPX->findText(u"м"_s));
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edDS->setText(u"ЕАЭС N RU Д-RU.001"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        form->edProduser->setText(u"ООО Свет"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->ColCount(), 32);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"TK"_s).titles);
        const QStringList r = row(*form, 1);
        QCOMPARE(r.at(1), u"Лампа светодиодная трубчатая Север, артикул T8"_s);
        QCOMPARE(r.at(2), u"Север"_s);
        QCOMPARE(r.at(3), u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s);
        QCOMPARE(r.at(4), QString());
        QCOMPARE(r.at(5), u"T8"_s);
        QCOMPARE(r.at(6), u"Артикул"_s);
        QCOMPARE(r.at(7), u"27.40.39.113"_s);
        QCOMPARE(r.at(8), u"ОТСУТСТВУЕТ"_s);
        QCOMPARE(r.at(10), u"9405110001"_s);
        QCOMPARE(r.at(11), u"Единица товара"_s);
        QCOMPARE(r.at(13), u"RU"_s);
        QCOMPARE(r.at(14), u"4600000000017"_s);
        QCOMPARE(r.mid(15, 5), (QStringList{u"ДЛИНА"_s, QString(), QString(), u"1200"_s, u"м"_s}));
        QCOMPARE(r.at(20), QString());
        QCOMPARE(r.at(22), u"ЕАЭС N RU Д-RU.001"_s);
        QCOMPARE(r.at(23), u"05.03.2024"_s);
        QCOMPARE(r.at(24), QString());
        QCOMPARE(r.at(25), QString());
        QCOMPARE(r.at(26), u"ДА"_s);
        QCOMPARE(r.at(27), u"ООО Свет"_s);

        // The same GTIN again is refused; a second card of its own GTIN is added.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
        form->ACcbVidMy->setEditText(u" НОЧНИК "_s);
        form->ACcbCountry->setEditText(u"Россия"_s); // typed, not chosen
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s);
        QCOMPARE(form->sgNK->Cells(4, 2), u"НОЧНИК"_s);
        QCOMPARE(form->sgNK->Cells(13, 2), QString());
        form->resize(1200, 820);
        form->show();
        testsupport::screenshot(form.get(), u"radio_worktable.png"_s);
    }

    void markingCardsWithoutGtinsAreNoDuplicates()
    {
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Карточка ИМ"_s));
        form->cbTovarGtinSelect();
        form->sbSaveGtinClick();
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Cells(14, 2), QString());
        QCOMPARE(form->sgNK->Cells(11, 2), u"Карточка ИМ"_s);
    }

    void rowLoadsBackIntoTheEditors()
    {
        auto form = cardForm();
        form->cbVidPX->setCurrentIndex(form->cbVidPX->findText(u"МАССА"_s));
        form->cbVidPXSelect();
        form->edMinPX->setText(u"5"_s);
        form->cbMinPX->setCurrentIndex(1);
        form->cbNotMandat->setChecked(true);
        form->edSS->setText(u"СС-1"_s);
        form->tSS->setDate(QDate(2023, 1, 2));
        form->cbAutoRD->setChecked(false);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->Cells(26, 1), u"НЕТ"_s);
        const QStringList written = row(*form, 1);
        form->ClearKartNK();
        QCOMPARE(form->edArtikul->text(), QString());
        QCOMPARE(form->cbVidPX->currentIndex(), -1);
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->edArtikul->text(), u"T8"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"Артикул"_s);
        QCOMPARE(form->acOKPD->currentText(), u"27.40.39.113"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
        QCOMPARE(form->cbVidPX->currentText(), u"МАССА"_s);
        QCOMPARE(form->edMinPX->text(), u"5"_s);
        QCOMPARE(form->cbMinPX->currentText(), u"кг"_s);
        QVERIFY(!form->cbAutoRD->isChecked());
        QVERIFY(form->cbNotMandat->isChecked());
        QCOMPARE(form->tSS->date(), QDate(2023, 1, 2));
        QCOMPARE(form->mmNK->toPlainText(), written.at(1));
        // A set's row does not load.
        form->sgNK->setCells(11, 1, u"Набор"_s);
        form->edArtikul->setText(u"другой"_s);
        form->sgNKClick();
        QCOMPARE(form->edArtikul->text(), u"другой"_s);
    }

    void deletingTheOnlyRowClearsTheTable()
    {
        auto form = cardForm();
        form->sbSaveGtinClick();
        form->sgNK->setRow(1);
        form->sbDelOneClick();
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->sgNK->ColCount(), 1);
        QCOMPARE(form->ModeNK, u"TK"_s);
    }

    // ---- the vocabulary: groups, categories and what each category offers

    void firstShowingAppliesTheLastGroup()
    {
        auto form = makeForm();
        QCOMPARE(form->cbTnved_G->count(), 9);
        form->FormShow();
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"9405: Светильники"_s));
        QCOMPARE(form->cbKategoriya->count(), 11);
        QCOMPARE(form->cbKategoriya->currentText(), u"Люстры, потолочное и настенное оборудование бытовое"_s);
        // The first kind, not the own-kind entry; the first TN VED and OKPD2 entries.
        QCOMPARE(form->ACcbVid->currentText(), u"ЛЮСТРА СВЕТОДИОДНАЯ ДЕКОРАТИВНАЯ"_s);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 13);
        QCOMPARE(form->unitList(u"ListVid"_s).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"9405110013"_s);
        QCOMPARE(form->acOKPD->currentText().left(12), u"27.40.25.111"_s);
        QVERIFY(form->gbPeremen->isHidden());
    }

    void categoryVocabulary_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("category"); // empty: the group's first
        QTest::addColumn<int>("categories");
        QTest::addColumn<QStringList>("tnved");
        QTest::addColumn<QStringList>("okpd");
        QTest::addColumn<QStringList>("types"); // empty: the characteristic hidden
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("id");
        const QString none = u"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ"_s;
        QTest::newRow("8537 boards") << u"8537"_s << QString() << 3 << QStringList{u"8537109800"_s}
                                     << QStringList{u"27.12.31.000"_s} << QStringList{} << QStringList{} << 14
                                     << u"231063"_s;
        QTest::newRow("8539 lamp parts")
            << u"8539"_s << u"Части ламп и осветительного оборудования"_s << 13
            << QStringList{u"8539908001"_s, u"8539908002"_s, u"8539908003"_s, u"8539908009"_s}
            << QStringList{u"27.40.41.000"_s}
            << QStringList{u"КОЛИЧЕСТВО"_s, u"ДЛИНА"_s, u"МАССА"_s, u"ОБЪЁМ"_s, none} << QStringList{u"шт"_s}
            << 32 << u"30403"_s;
        QTest::newRow("9405 lamp parts")
            << u"9405"_s << u"Части ламп и осветительного оборудования"_s << 11
            << QStringList{u"9405920008"_s, u"9405990008"_s}
            << QStringList{u"27.40.25.123"_s, u"22.29.24.000"_s, u"27.40.42.290"_s, u"27.40.25.132"_s}
            << QStringList{u"КОЛИЧЕСТВО"_s, u"ДЛИНА"_s, u"МАССА"_s, u"ОБЪЁМ"_s, none} << QStringList{u"шт"_s}
            << 32 << u"30403"_s;
        QTest::newRow("LED modules by length")
            << u"8539"_s << u"Модули светодиодные (LED)"_s << 13 << QStringList{} << QStringList{}
            << QStringList{u"ДЛИНА"_s, u"КОЛИЧЕСТВО"_s, none} << QStringList{u"мм"_s, u"м"_s} << 9
            << u"239034"_s;
        QTest::newRow("garlands") << u"9405"_s << u"Гирлянды"_s << 11
                                  << QStringList{u"9405310000"_s, u"9405390000"_s}
                                  << QStringList{u"27.40.32.000"_s}
                                  << QStringList{u"ДЛИНА"_s, u"КОЛИЧЕСТВО"_s, none}
                                  << QStringList{u"мм"_s, u"м"_s} << 3 << u"30665"_s;
        QTest::newRow("printed circuits have no id")
            << u"8534"_s << QString() << 1 << QStringList{u"8534001100"_s, u"8534001900"_s, u"8534009000"_s}
            << QStringList{u"26.12.10.000"_s} << QStringList{} << QStringList{} << 20 << QString();
    }
    void categoryVocabulary()
    {
        QFETCH(QString, heading);
        QFETCH(QString, category);
        QFETCH(int, categories);
        QFETCH(QStringList, tnved);
        QFETCH(QStringList, okpd);
        QFETCH(QStringList, types);
        QFETCH(QStringList, units);
        QFETCH(int, kinds);
        QFETCH(QString, id);
        auto form = makeForm();
        form->FormShow();
        choose(*form, heading, category);
        QCOMPARE(form->cbKategoriya->count(), categories);
        const QString chosen = form->cbKategoriya->currentText();
        if (!category.isEmpty())
            QCOMPARE(chosen, category);
        const auto codes = [](const QComboBox* box, int length) {
            QStringList out;
            for (const QString& item : items(box))
                out << item.left(length);
            return out;
        };
        if (!tnved.isEmpty())
            QCOMPARE(codes(form->edTNVED, 10), tnved);
        if (!okpd.isEmpty())
            QCOMPARE(codes(form->acOKPD, 12), okpd);
        QCOMPARE(items(form->cbVidPX), types);
        QCOMPARE(form->gbPeremen->isHidden(), types.isEmpty());
        QCOMPARE(items(form->cbMinPX), units);
        QCOMPARE(items(form->cbMaxPX), units);
        QCOMPARE(form->cbVidPX->currentIndex(), types.isEmpty() ? -1 : 0);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), kinds);
        QCOMPARE(form->ACcbVid->currentText(), form->unitList(u"ListVid"_s).first());
        QCOMPARE(form->KindToCategoryId(chosen), id);
        // A set hides the characteristic whatever the category.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        QVERIFY(form->gbPeremen->isHidden());
    }

    void vocabularyIsWhole()
    {
        const NkProfile::Profile& p = RadioProfile::shared();
        QCOMPARE(p.headings.size(), 9);
        QCOMPARE(p.categories.size(), 36);
        int withId = 0;
        for (const auto& [name, id] : p.categories) {
            withId += id.isEmpty() ? 0 : 1;
            QCOMPARE(p.list(u"kinds "_s + name).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
            QVERIFY2(!p.list(u"kinds "_s + name).first().isEmpty(), qPrintable(name));
        }
        QCOMPARE(withId, 35);
    }

    // ---- the table's filter and search

    void searchIgnoresCase()
    {
        auto form = makeForm();
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(3);
        g.setRowCount(4);
        g.setFixedRows(1);
        g.setRows(1, {u"1"_s, u"ЛАМПА"_s, u"x"_s});
        g.setRows(2, {u"2"_s, u"Кабель"_s, u"x"_s});
        g.setRows(3, {u"3"_s, u"x"_s, u"лампа настольная"_s});
        form->edSearch->setText(u" Лампа "_s);
        for (int row : {1, 3, 1}) {
            form->sbSearchClick();
            QCOMPARE(g.Row(), row);
        }
    }

    void statusFilterItems()
    {
        auto form = makeForm();
        QStringList items;
        for (int i = 0; i < form->cbStatOtbor->count(); ++i)
            items << form->cbStatOtbor->itemText(i);
        QCOMPARE(items, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"На модерации"_s,
                                     u"Ожидает подписания"_s, u"Черновик"_s, u"Требует изменений"_s,
                                     u"В архиве"_s}));
        QStringList asked;
        for (int i = 0; i < form->cbStatusNK->count(); ++i)
            asked << form->cbStatusNK->itemText(i);
        QCOMPARE(asked, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"Черновик"_s, u"В архиве"_s}));
        QCOMPARE(form->cbStatusNK->currentText(), u"Черновик"_s);
    }

    // ---- the table's and the set table's documents

    void cardFeedsByteForByte_data()
    {
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("feed");
        const QString head =
            u"{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"8513100000\",\"brand\":\"Север\","_s;
        const QString name = u"\"good_name\":\"Фонарь \\\"Луч\\\"\","_s;
        const QString common = u"{\"attr_id\":12,\"attr_value\":\"ФОНАРЬ\"},"
                               u"{\"attr_id\":13914,\"attr_value\":\"T8\",\"attr_value_type\":\"Артикул\"},"
                               u"{\"attr_id\":3961,\"attr_value\":\"27.40.21.110\"},"
                               u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                               u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                               u"{\"attr_id\":13933,\"attr_value\":\"8513100000\"}"_s;
        const QString country = u",{\"attr_id\":2630,\"attr_value\":\"RU\"}"_s;
        QTest::newRow("unit with a category") << Cells{}
                                              << u"[{"_s + head.mid(1) + u"\"categories\":[30672],"_s + name +
                                                     u"\"good_attrs\":["_s + common + country + u"]}]"_s;
        QTest::newRow("unit without a category, a country name")
            << Cells{{12, QString()}, {13, u"РОССИЯ"_s}}
            << u"["_s + head + name + u"\"good_attrs\":["_s + common + u"]}]"_s;
        QTest::newRow("industrial-marking card: a flag, no GTIN")
            << Cells{{11, u"Карточка ИМ"_s}, {14, QString()}}
            << u"[{\"is_sim\":1,\"moderation\":0,\"tnved\":\"8513100000\",\"brand\":\"Север\","
               u"\"categories\":[30672],"_s +
                   name + u"\"good_attrs\":["_s + common + country + u"]}]"_s;
        QTest::newRow("a catalogue card changed: its id alone")
            << Cells{{30, u"123456"_s}}
            << u"[{\"good_id\":123456,\"moderation\":0,"_s + name + u"\"good_attrs\":["_s + common + country +
                   u"]}]"_s;
        const QString nominal = u"ФИКСИРОВАННАЯ МОЩНОСТЬ"_s;
        QTest::newRow("own kind, variable characteristic, documents, participants")
            << Cells{{3, u"НЕТ В СПРАВОЧНИКЕ"_s},
                     {4, u"ФОНАРЬ НАЛОБНЫЙ"_s},
                     {15, nominal},
                     {16, u"1"_s},
                     {17, u"Вт"_s},
                     {18, u"5"_s},
                     {19, u"Вт"_s},
                     {20, u"Письмо №1 от 01.02.2024"_s},
                     {21, u"СГР-1"_s},
                     {22, u"ЕАЭС RU Д-1"_s},
                     {23, u"17.05.2023"_s},
                     {24, u"С-1"_s},
                     {25, u"31.02.2023"_s},
                     {26, u"ДА"_s},
                     {27, u"ООО \"Свет\"\\Цех"_s},
                     {28, u"Импорт"_s},
                     {29, u"A-1"_s}}
            << u"["_s + head + u"\"categories\":[30672],"_s + name +
                   u"\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"НЕТ В СПРАВОЧНИКЕ\"},"
                   u"{\"attr_id\":23828,\"attr_value\":\"ФОНАРЬ НАЛОБНЫЙ\"},"
                   u"{\"attr_id\":13914,\"attr_value\":\"T8\",\"attr_value_type\":\"Артикул\"},"
                   u"{\"attr_id\":3961,\"attr_value\":\"27.40.21.110\"},"
                   u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                   u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                   u"{\"attr_id\":13933,\"attr_value\":\"8513100000\"},"
                   u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                   u"{\"attr_id\":24003,\"attr_value\":\"ФИКСИРОВАННАЯ МОЩНОСТЬ\"},"
                   u"{\"attr_id\":24004,\"attr_value\":\"1\",\"attr_value_type\":\"Вт\"},"
                   u"{\"attr_id\":24005,\"attr_value\":\"5\",\"attr_value_type\":\"Вт\"},"
                   u"{\"attr_id\":23300,\"attr_value\":\"Письмо №1 от "
                   u"01.02.2024\",\"attr_value_type\":\"ДА\"},"
                   u"{\"attr_id\":23765,\"attr_value\":\"СГР-1\"},"
                   u"{\"attr_id\":23557,\"attr_value\":\"ЕАЭС RU Д-1:::2023-05-17\"},"
                   u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
                   u"{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Свет\\\"\\\\Цех\"},"
                   u"{\"attr_id\":2482,\"attr_value\":\"Импорт\"},"
                   u"{\"attr_id\":13797,\"attr_value\":\"A-1\"}]}]"_s;
        QTest::newRow("no variable characteristic: its type alone")
            << Cells{{15, u"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ"_s},
                     {16, u"1"_s},
                     {17, u"Вт"_s},
                     {26, u"НЕТ"_s}}
            << u"["_s + head + u"\"categories\":[30672],"_s + name + u"\"good_attrs\":["_s + common +
                   country +
                   u",{\"attr_id\":24003,\"attr_value\":\"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ\"}]}]"_s;
        QTest::newRow("a minimum without its unit is left out")
            << Cells{{15, nominal}, {16, u"1"_s}, {18, u"5"_s}, {19, u"Вт"_s}}
            << u"["_s + head + u"\"categories\":[30672],"_s + name + u"\"good_attrs\":["_s + common +
                   country +
                   u",{\"attr_id\":24003,\"attr_value\":\"ФИКСИРОВАННАЯ МОЩНОСТЬ\"},"
                   u"{\"attr_id\":24005,\"attr_value\":\"5\",\"attr_value_type\":\"Вт\"}]}]"_s;
    }
    void cardFeedsByteForByte()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, feed);
        auto form = makeForm();
        table(*form, {with(baseRow(), changes)});
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), feed);
        QCOMPARE(http->last().header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // A set: the set row's member first, the running total of the quantities, the
    // group's id as the set flag, the whole code; no composition, no 16271.
    void setFeedByteForByte()
    {
        auto form = makeForm();
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(5);
        g.setRows(1, {u"4600000000024"_s, u"Набор ламп"_s, u"Север"_s, u"8539520001"_s, QString(),
                      u"04600000000017"_s, u"2"_s});
        g.setRows(2, {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"3"_s});
        g.setRows(3, {QString(), u"Набор фонарей"_s, u"Север"_s, u"8513100000"_s, u"Фонарь (2 шт.)"_s,
                      u"4600000000048"_s, u"2"_s});
        g.setRows(4, {QString(), QString(), QString(), QString(), QString(), u"4600000000055"_s, u"1"_s});
        catalogue->setDrafts({u"4600000000062"_s});
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNabor());
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех наборов в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 1?"_s);
        QCOMPARE(g.Cells(5, 1), u"4600000000017"_s);
        QCOMPARE(g.Cells(0, 3), u"4600000000062"_s);
        QCOMPARE(form->SaveSetCards(1),
                 u"Карточки наборов успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(
            QString::fromUtf8(catalogue->feeds().first()),
            u"[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"8539520001\","
            u"\"brand\":\"Север\",\"good_name\":\"Набор ламп\",\"set_gtins\":[{\"quantity\":2,\"gtin\":"
            u"\"4600000000017\"},{\"quantity\":3,\"gtin\":\"4600000000031\"}],\"good_attrs\":[{\"attr_id\":"
            u"23768,\"attr_value\":28},{\"attr_id\":23821,\"attr_value\":\"5\"}]},"
            u"{\"is_set\":1,\"gtin\":\"4600000000062\",\"moderation\":1,\"tnved\":\"8513100000\","
            u"\"brand\":\"Север\",\"good_name\":\"Набор фонарей\",\"set_gtins\":[{\"quantity\":2,\"gtin\":"
            u"\"4600000000048\"},{\"quantity\":1,\"gtin\":\"4600000000055\"}],\"good_attrs\":[{\"attr_id\":"
            u"16271,\"attr_value\":\"Фонарь (2 шт.)\"},{\"attr_id\":23768,\"attr_value\":28},"
            u"{\"attr_id\":23821,\"attr_value\":\"3\"}]}]"_s);
    }

    void tableCheckRefuses_data()
    {
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a set's kind") << Cells{{11, u"Набор"_s}}
                                      << u"Не для всех товаров в таблице заполнен признак "
                                         u"карточек\r\nУкажите его в колонке \"Признак\" "
                                         u"(Единица товара или Карточка ИМ)"_s;
        QTest::newRow("no kind")
            << Cells{{11, QString()}}
            << u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в "
               u"колонке \"Признак\" (Единица товара или Карточка ИМ)"_s;
        QTest::newRow("nine digits")
            << Cells{{10, u"851310000"_s}}
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите "
               u"заново"_s;
        QTest::newRow("not listed without an own kind")
            << Cells{{3, u" нет в справочнике "_s}, {4, u"  "_s}}
            << u"В таблице не указан собственный вид товара для значения НЕТ В СПРАВОЧНИКЕ\r\nИсправьте "
               u"таблицу и "
               u"загрузите заново"_s;
    }
    void tableCheckRefuses()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, message);
        auto form = makeForm();
        table(*form, {baseRow(), with(baseRow(), changes)});
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(form->sgNK->Row(), 2);
        QVERIFY(catalogue->feeds().isEmpty());
    }

    void tableCheckSizes()
    {
        auto form = makeForm();
        table(*form, QList<QStringList>(500, baseRow()));
        QVERIFY(form->CheckTabNK());
        table(*form, QList<QStringList>(501, baseRow()));
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Количество карточек в одном пакете не может превышать 500\r\n"
                                              u"Разделите таблицу на части и попробуйте снова"_s});
    }

    // Kinds in capitals, no backslash or line break left; 250 missing unit GTINs
    // come in requests of 100, 100 and 50 with a pause between; an industrial-marking
    // card gets none.
    void tableCheckNormalisesAndGenerates()
    {
        auto form = makeForm();
        QList<QStringList> rows(250, with(baseRow(), {{14, QString()}}));
        rows[0] = with(rows[0], {{3, u" нет в справочнике"_s},
                                 {4, u"фонарь\\налобный "_s},
                                 {15, u"мощность"_s},
                                 {1, u"Фонарь\r\nЛуч"_s}});
        rows.insert(1, with(baseRow(), {{11, u"Карточка ИМ"_s}, {14, QString()}}));
        table(*form, rows);
        catalogue->generateFresh();
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать "
                                              u"новые для отсутствующих 250?"_s});
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 50}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        const platform::StringGrid& g = *form->sgNK;
        QCOMPARE(g.Cells(3, 1), u"НЕТ В СПРАВОЧНИКЕ"_s);
        QCOMPARE(g.Cells(4, 1), u"ФОНАРЬ/НАЛОБНЫЙ"_s);
        QCOMPARE(g.Cells(15, 1), u"МОЩНОСТЬ"_s);
        QCOMPARE(g.Cells(1, 1), u"Фонарь  Луч"_s);
        QCOMPARE(g.Cells(14, 1), FakeCatalogue::freshGtin(0));
        QCOMPARE(g.Cells(14, 2), QString());
        QCOMPARE(g.Cells(14, 251), FakeCatalogue::freshGtin(249));
    }

    void tableCheckStopsOnAFailedGeneration()
    {
        auto form = makeForm();
        table(*form, {with(baseRow(), {{14, QString()}})});
        catalogue->setDrafts({}, u"Нет свободных GTIN"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QVERIFY(prompt->lastText().startsWith(u"Нет свободных GTIN\r\n"_s));
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(catalogue->generateCalls(), 1);
    }

    void setCheckMemberGtins_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("after"); // empty: refused
        QTest::newRow("14 digits, a leading 0") << u" 04600000000017 "_s << u"4600000000017"_s;
        QTest::newRow("13 digits") << u"4600000000017"_s << u"4600000000017"_s;
        QTest::newRow("14 digits, another first digit") << u"14600000000017"_s << QString();
        QTest::newRow("letters") << u"46000000000AB"_s << QString();
    }
    void setCheckMemberGtins()
    {
        QFETCH(QString, member);
        QFETCH(QString, after);
        auto form = makeForm();
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(2);
        g.setRows(1,
                  {u"4600000000024"_s, u"Набор"_s, u"Север"_s, u"8513100000"_s, QString(), member, u"1"_s});
        QCOMPARE(form->CheckTabNabor(), !after.isEmpty());
        if (!after.isEmpty())
            QCOMPARE(g.Cells(5, 1), after);
        else
            QCOMPARE(prompt->texts().size(), 1);
    }

    // ---- the one-card document

    void oneCardFeedsByteForByte_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("extra"); // 0 none, 1 documents and participants, 2 no documents needed
        QTest::addColumn<QString>("feed");
        const QString name = u"\"good_name\":\"Лампа светодиодная трубчатая Север, артикул T8\","_s;
        const QString head = u"\"moderation\":0,\"tnved\":\"9405110001\",\"brand\":\"Север\","
                             u"\"categories\":[30403],"_s +
                             name;
        const QString attrs =
            u"\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ\"},"
            u"{\"attr_id\":13914,\"attr_value\":\"T8\",\"attr_value_type\":\"Артикул\"},"
            u"{\"attr_id\":3961,\"attr_value\":\"27.40.39.113\"},"
            u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
            u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"9405110001\"},"
            u"{\"attr_id\":24003,\"attr_value\":\"ДЛИНА\"},"
            u"{\"attr_id\":24005,\"attr_value\":\"120\",\"attr_value_type\":\"мм\"}"_s;
        QTest::newRow("unit") << u"Единица товара"_s << 0
                              << u"[{\"gtin\":\"4600000000017\","_s + head + attrs + u"]}]"_s;
        QTest::newRow("industrial-marking card")
            << u"Карточка ИМ"_s << 0 << u"[{\"is_sim\":1,"_s + head + attrs + u"]}]"_s;
        QTest::newRow("documents, country, producer")
            << u"Единица товара"_s << 1
            << u"[{\"gtin\":\"4600000000017\","_s + head + attrs +
                   u",{\"attr_id\":23557,\"attr_value\":\"Д-1:::2023-05-17\"},"
                   u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
                   u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                   u"{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Свет\\\"\"}]}]"_s;
        QTest::newRow("no documents needed: the ground alone")
            << u"Единица товара"_s << 2
            << u"[{\"gtin\":\"4600000000017\","_s + head + attrs +
                   u",{\"attr_id\":23300,\"attr_value\":\"Письмо 1\",\"attr_value_type\":\"ДА\"},"
                   u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                   u"{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Свет\\\"\"}]}]"_s;
    }
    void oneCardFeedsByteForByte()
    {
        QFETCH(QString, kind);
        QFETCH(int, extra);
        QFETCH(QString, feed);
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->cbVidPX->setCurrentIndex(form->cbVidPX->findText(u"ДЛИНА"_s));
        form->cbVidPXSelect();
        form->edMinPX->setText(u"10"_s); // without a unit: not sent
        form->cbMinPX->setCurrentIndex(-1);
        form->edMaxPX->setText(u" 120 "_s);
        form->cbMaxPX->setCurrentIndex(form->cbMaxPX->findText(u"мм"_s));
        form->ACcbVid->setEditText(u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s);
        form->acOKPD->setEditText(u"27.40.39.113 Светильники с светодиодными лампами"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Лампа светодиодная трубчатая Север, артикул T8"_s);
        // Typed on the second page; taken only while it is ticked.
        form->edDS->setText(u"Д-1"_s);
        form->tDS->setDate(QDate(2023, 5, 17));
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edProduser->setText(u"ООО \"Свет\""_s);
        form->cbNotMandat->setChecked(extra > 0);
        if (extra == 2) {
            form->cbNoSert->setChecked(true);
            form->edOtkP->setEditText(u"Письмо 1"_s);
        }
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), feed);
    }

    void oneSetCardFeedsByteForByte_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("members");
        QTest::addColumn<QString>("feed");
        const QString tail = u"\"moderation\":1,\"tnved\":\"9405110001\",\"brand\":\"Север\","
                             u"\"good_name\":\"Набор ламп\","_s;
        const QString members = u"\"set_gtins\":[{\"quantity\":2,\"gtin\":\"4600000000031\"},"
                                u"{\"quantity\":1,\"gtin\":\"4600000000048\"}],"_s;
        QTest::newRow("industrial-marking set: an empty GTIN")
            << u"Набор ИМ"_s << true
            << u"[{\"is_sim\":1,\"is_set\":1,\"gtin\":\"\","_s + tail + members +
                   u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":28}]}]"_s;
        QTest::newRow("set without members: its composition")
            << u"Набор"_s << false
            << u"[{\"is_set\":1,\"gtin\":\"4600000000024\","_s + tail +
                   u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":28},"
                   u"{\"attr_id\":16271,\"attr_value\":\"Лампа (2 шт.)\"},"
                   u"{\"attr_id\":23821,\"attr_value\":\"2\"}]}]"_s;
    }
    void oneSetCardFeedsByteForByte()
    {
        QFETCH(QString, kind);
        QFETCH(bool, members);
        QFETCH(QString, feed);
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->mmNK->setPlainText(u"Набор ламп"_s);
        if (members) {
            form->sgNabor->setRowCount(3);
            form->sgNabor->setCells(0, 1, u"4600000000031"_s);
            form->sgNabor->setCells(1, 1, u"2"_s);
            form->sgNabor->setCells(0, 2, u"4600000000048"_s);
            form->sgNabor->setCells(1, 2, u"1"_s);
        } else {
            form->sgNabor->setRowCount(1);
            form->mmSostavNabor->setPlainText(u"Лампа (2 шт.)"_s);
            form->edKolNabor->setText(u"2"_s);
        }
        QCOMPARE(form->SaveModerationOne(1),
                 u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), feed);
    }
};

TEXTORIAN_TEST_MAIN(TestRadioForm)
#include "tst_radioform.moc"
