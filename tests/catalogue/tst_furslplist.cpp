/*
 * Runs the fur form against an HTTP service inside the test process and checks both what the form
 * shows and what it asked for. init() starts the service, points the "NationalCatalog" host at it
 * and only then builds the form. The fake catalogue holds two kinds of data: setListed() supplies
 * the card list, and store().add() supplies full cards, with matching good_id values in both. A
 * typical test loads the table with list(), calls one of the form's handlers, then reads cells
 * through column() or recorded requests through to(). The last tests pass JSON text or a grid
 * straight to the view and fetch functions.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/furslp/NC_furslp_frm.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The usual participant. The settings in these tests are stored under this INN, and it is part of
// the GTIN list file's name.
const QString kInn = u"7707083893"_s;

// A 14-character GTIN made of "0460" and the number padded with zeros to ten digits: gtinOf(1) is
// "04600000000001". The last digit is simply part of the number, not a computed check digit.
QString gtinOf(int n)
{
    return u"0460%1"_s.arg(n, 10, 10, QLatin1Char('0'));
}

// One entry of the card list, with good_id 1000 + n, so fur(1) belongs to the stored card 1001.
// The plain status and the detailed ones are separate arguments because moderation looks at the
// detailed ones.
json fur(int n, const QString& tnved = u"4303109010"_s, const QString& status = u"draft"_s,
         const QStringList& detailed = {u"draft"_s})
{
    return FakeCatalogue::listedGood(gtinOf(n), u"Шуба %1"_s.arg(n), status, detailed, 1000 + n, tnved);
}

// One attribute of a full card. Without a type the attr_value_type key is left out altogether
// instead of being written as null.
json attr(int id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", id}, {"attr_value", value}};
    if (type)
        a["attr_value_type"] = type;
    return a;
}

} // namespace

// The fur form's card list and its filters, the moderation of drafts, sorting and
// search, the settings, and the views other windows borrow (the session list, the GTIN
// list file, the main window's attribute columns), against the fake catalogue.
class TestFurslpList : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_furslp_frm> owner;
    // Borrowed from owner; set in init() and cleared in cleanup().
    TNC_furslp_frm* form = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on *http, so it has to be destroyed before the service is.
    std::unique_ptr<FakeCatalogue> catalogue;
    // The lengths the form asked to wait, in milliseconds, recorded instead of being waited out.
    QList<int> pauses;
    // The host callback reads this at each call, so a test can change the participant after the
    // form has been built.
    QString inn = kInn;

    // Replaces the catalogue's list and has the form fetch it with the status filter on its first
    // entry.
    void list(std::vector<json> goods)
    {
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        // From a working table the click brings up a question first, and its OK must be queued
        // before the click.
        if (form->ModeNK == u"TK"_s)
            prompt->expectAnswer(platform::ModalResult::OK);
        form->sbGetAllClick();
    }
    // The cells of one column from top to bottom, without row 0, which holds the titles.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(col, r);
        return out;
    }
    // The recorded requests with exactly this path, in the order the service received them.
    QList<testsupport::RecordedRequest> to(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }

private slots:
    // The order matters: the product group code and the address of the fake host are set before
    // the form is built, and pause is replaced before FormShow() and FormActivate() run. Nothing
    // the form does on opening can then reach another host or really wait.
    void init()
    {
        startSession();
        pauses.clear();
        inn = kInn;
        Shoes::KodTG = u"furslp"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        owner = std::make_unique<TNC_furslp_frm>();
        form = owner.get();
        NC_furslp_frm = form;
        wireCardHost(*form, [this] { return inn; });
        form->pause = [this](int ms) { pauses << ms; };
        form->FormShow();
        form->FormActivate();
    }
    // Takes things down in the reverse order of init(): the form goes while its service still
    // answers, then the catalogue that is built on the service, then the service itself.
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_furslp_frm = nullptr;
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the card list

    // Only the cards of heading 4303 become rows, numbered by their place in the answer;
    // the whole days of the date window are asked; the statuses are all joined.
    void listOfFurCards()
    {
        form->dtpStartGS->setDate(QDate(2025, 2, 3));
        form->dtpStopGS->setDate(QDate(2025, 4, 5));
        // The second card has code 4304000000, outside heading 4303, and must not become a row.
        // Two of the three cards remain.
        list({fur(1), fur(2, u"4304000000"_s),
              fur(3, u"4303109080"_s, u"draft"_s, {u"draft"_s, u"errors"_s})});
        const auto pages = to(u"/v4/product-list"_s);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().param(u"from_date"_s), u"2025-02-03 00:00:00"_s);
        // The end of the window is the last second of the chosen day, so cards changed during that
        // day are still found.
        QCOMPARE(pages.first().param(u"to_date"_s), u"2025-04-05 23:59:59"_s);
        QCOMPARE(column(1), (QStringList{gtinOf(1), gtinOf(3)}));
        // The column joins the detailed statuses in words: "draft" and "errors" give "Черновик,
        // Требует изменений".
        QCOMPARE(column(5), (QStringList{u"Черновик"_s, u"Черновик, Требует изменений"_s}));
        QCOMPARE(form->ModeNK, u"AL"_s);
    }

    // "Отправить все на модерацию" over the list sends the rows whose detailed status
    // holds "Черновик", never one that only needs changes.
    void draftsToModeration()
    {
        // The three stored cards are alike, each a plain draft. What is sent therefore depends on
        // the statuses in the list below and not on the store.
        for (int n : {1, 2, 3})
            catalogue->store().add(
                json{{"good_id", 1000 + n},
                     {"good_name", "Шуба"},
                     {"good_status", "draft"},
                     {"identified_by",
                      json::array({json{{"value", gtinOf(n).toStdString()}, {"type", "gtin"}}})}});
        // Card 1 has "draft" among its detailed statuses and is sent. Card 2 is a draft by its
        // plain status but has only "errors" in detail, and card 3 is published, so both stay.
        list({fur(1, u"4303109010"_s, u"draft"_s, {u"draft"_s, u"errors"_s}),
              fur(2, u"4303109010"_s, u"draft"_s, {u"errors"_s}),
              fur(3, u"4303109010"_s, u"published"_s, {u"published"_s})});
        // The report ends with the ids of the cards sent, each on a line of its own.
        QCOMPARE(form->SaveModerationDraft(),
                 u"Карточки товаров успешно отправлены на модерацию\r\n1001\r\n"_s);
        const auto asked = to(u"/v3/feed-moderation"_s);
        QCOMPARE(asked.size(), 1);
        // The request itself is checked as well, since the report alone would not prove which card
        // went out.
        QCOMPARE(asked.first().param(u"good_id"_s), u"1001"_s);
        // An emptied list keeps its mode and sends nothing.
        form->cbClearNKClick();
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->SaveModerationDraft(), u"Ни одна из карточек не отправлена на модерацию"_s);
    }

    // The search tells letter case apart.
    void searchIsCaseSensitive()
    {
        list({fur(1), fur(2)});
        // Rows 1 and 2 are now named "Шуба 1" and "ШУБА норковая", the same word in different
        // letter case.
        form->sgNK->setCells(2, 2, u"ШУБА норковая"_s);
        form->edSearch->setText(u"шуба"_s);
        form->sbSearchClick();
        // "шуба" in small letters matches neither name, so the selection stays on row 1 and
        // SearchRow on 0.
        QCOMPARE(form->sgNK->Row(), 1);
        QCOMPARE(form->SearchRow, 0);
        form->edSearch->setText(u"ШУБА"_s);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 2);
    }

    // A title click sorts the working table, never the set table.
    void titleClicksSortButNotSets_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("after");
        // The starting order В, А, Б is neither ascending nor descending, so a sort can't go
        // unnoticed. One click gives ascending order.
        QTest::newRow("a working table") << u"TK"_s << QStringList{u"А"_s, u"Б"_s, u"В"_s};
        QTest::newRow("a set table") << u"NABOR"_s << QStringList{u"В"_s, u"А"_s, u"Б"_s};
    }
    void titleClicksSortButNotSets()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, after);
        // The mode is set by hand and the table filled directly, because only the mode decides
        // here whether a title click sorts.
        form->ModeNK = mode;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(4);
        form->sgNK->setFixedRows(1);
        const QStringList before{u"В"_s, u"А"_s, u"Б"_s};
        for (int r = 0; r < 3; ++r)
            form->sgNK->setCells(1, r + 1, before.at(r));
        // A click on the title row, row 0, over column 1, the column filled above.
        form->sgNKMouseUp(1, 0);
        QCOMPARE(column(1), after);
    }

    // ---- settings

    void activationDefaults_data()
    {
        // The date and the count are stored under kInn in each row that has them, while the
        // participant is whoever the form is opened for. Comparing the two shows when stored
        // values are used.
        QTest::addColumn<QString>("participant");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("portion");
        // Two spaces count as no participant. The date and the count are stored under kInn, yet
        // the fixed 01.01.2026 and 25 are expected.
        QTest::newRow("no participant: fixed defaults")
            << u"  "_s << u"01.05.2024"_s << u"7"_s << QDate(2026, 1, 1) << 25;
        QTest::newRow("a stored date and count")
            << kInn << u"01.05.2024"_s << u"7"_s << QDate(2024, 5, 1) << 7;
        // 31 February is not a date, so the default start is taken; the stored count 40 is cut to
        // 25.
        QTest::newRow("a date that does not convert, a count over the cap")
            << kInn << u"31.02.2024"_s << u"40"_s << QDate(2026, 1, 1) << 25;
        QTest::newRow("nothing stored") << kInn << QString() << QString() << QDate(2026, 1, 1) << 25;
        QTest::newRow("an unreadable count") << kInn << QString() << u"много"_s << QDate(2026, 1, 1) << 25;
    }
    void activationDefaults()
    {
        QFETCH(QString, participant);
        QFETCH(QString, stored);
        QFETCH(QString, count);
        QFETCH(QDate, start);
        QFETCH(int, portion);
        // An empty value in a row means the key is not written at all, so the absent setting is
        // tested and not an empty one.
        if (!stored.isEmpty())
            QVERIFY(AppSettings::write(kInn, u"dateStartGS"_s, stored));
        if (!count.isEmpty())
            QVERIFY(AppSettings::write(kInn, u"CountNK"_s, count));
        // 3 is not an expected count in any row, so an activation that left the box alone would
        // fail the comparison below.
        form->udKolGs->setValue(3);
        // init() has already activated the form for kInn. The participant changes only now, and
        // the second activation must read the settings again for the new one.
        inn = participant;
        form->FormActivate();
        QCOMPARE(form->dtpStartGS->date(), start);
        QCOMPARE(form->udKolGs->value(), portion);
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
    }

    // The switches and their keys; "Стандартные настройки" ticks "Мех" although an
    // absent MexNK reads as unticked, and the stop date is never written.
    void switchesAndStandardSettings()
    {
        // With nothing stored the two switches differ: "cbMex" starts unticked and "cbZPol"
        // ticked. An absent key therefore doesn't mean the same for every switch.
        QVERIFY(!form->switches.value(u"cbMex"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbZPol"_s)->isChecked());
        QVERIFY(AppSettings::write(kInn, u"dateStopGS"_s, u"02.02.2022"_s));
        form->sbSettingsGSClick();
        // For this button an absent start date reads as 01.01.2020, not the 01.01.2026 that
        // activation falls back to.
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        QCOMPARE(form->dtpStopGS->date(), QDate(2022, 2, 2));
        // The standard settings are applied only after a question, so the Yes is queued before the
        // click.
        prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->texts().first(), u"Вы уверены, что хотите установить стандартные настройки?"_s);
        QCOMPARE(AppSettings::read(kInn, u"dateStartGS"_s), u"01.09.2024"_s);
        QCOMPARE(AppSettings::read(kInn, u"MexNK"_s), u"1"_s);
        QCOMPARE(AppSettings::read(kInn, u"CountNK"_s), u"25"_s);
        // Still the value this test wrote itself, although the start date, the switch and the
        // count have been replaced.
        QCOMPARE(AppSettings::read(kInn, u"dateStopGS"_s), u"02.02.2022"_s);
        // Unticking on the form doesn't store anything. Activation reads the "1" back and ticks
        // the switch again.
        form->switches.value(u"cbMex"_s)->setChecked(false);
        form->FormActivate();
        QVERIFY(form->switches.value(u"cbMex"_s)->isChecked());
    }

    // ---- the views other windows borrow

    void sessionRows()
    {
        // Five goods, of which two may pass. The first is archived, the second belongs to product
        // group 1 and not 49, and the third has an empty ten-digit code. The last two, both drafts
        // of group 49, remain.
        const json answer{{"results", json::array({json{{"gtin", "04601"},
                                                        {"goodStatus", "archived"},
                                                        {"productGroupId", "49"},
                                                        {"tnVedCode10", "4303109010"}},
                                                   json{{"gtin", "04602"},
                                                        {"goodStatus", "published"},
                                                        {"productGroupId", "1"},
                                                        {"tnVedCode10", "4303109010"}},
                                                   json{{"gtin", "04603"},
                                                        {"goodStatus", "published"},
                                                        {"productGroupId", "49"},
                                                        {"tnVedCode10", ""}},
                                                   json{{"gtin", "04604"},
                                                        {"name", "Шуба \"Зима\""},
                                                        {"brand", "Мехторг"},
                                                        {"productKind", "ШУБА"},
                                                        {"model", "A-1"},
                                                        {"furType", "НОРКА"},
                                                        {"color", "ЧЕРНЫЙ"},
                                                        {"size", "48"},
                                                        {"gender", "ЖЕНСКИЙ"},
                                                        {"structure", "Норка 100%"},
                                                        {"tnVedCode10", "4303109010"},
                                                        {"tnVedCode", "4303"},
                                                        {"country", "РОССИЯ"},
                                                        {"countryAlpha2", "RU"},
                                                        {"inn", "7707083893"},
                                                        {"goodStatus", "draft"},
                                                        {"productGroupId", "49"},
                                                        {"isKit", true},
                                                        {"isSet", true}},
                                                   json{{"gtin", "04605"},
                                                        {"goodStatus", "draft"},
                                                        {"productGroupId", "49"},
                                                        {"tnVedCode10", "4303109080"}}})}};
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        QCOMPARE(gtins, (QStringList{u"04604"_s, u"04605"_s}));
        // The leading 4 is the good's place in the answer, counted with those left out. Quotation
        // marks in the name become &quot;, the status is put into words, and a good marked both
        // kit and set counts as a set.
        QCOMPARE(
            lines.first(),
            u"4;04604;\"Шуба &quot;Зима&quot;\";\"Мехторг\";\"ШУБА\";\"A-1\";\"НОРКА\";\"ЧЕРНЫЙ\";\"48\";"
            u"\"ЖЕНСКИЙ\";\"Норка 100%\";\"4303109010\";\"4303\";\"РОССИЯ\";\"RU\";\"7707083893\";"
            u"\"Черновик\";\"Набор\""_s);
        lines.clear();
        gtins.clear();
        // With the second flag on, the two drafts are left out as well. The call still returns
        // true with nothing kept, and returns false for the empty results array below.
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, true, lines, gtins));
        QVERIFY(gtins.isEmpty());
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
    }

    // The attribute view: the listed cards' attributes into a working table and the
    // GTIN list file, one line of eighteen fields a card, its size and size type in one.
    void attributeViewWritesTheGtinList()
    {
        // The full card behind the list entry, joined by good_id 1001. Its attributes are known by
        // attr_id; an article or a size also carries its type, and a document has its number and
        // date in one value, parted by ":::".
        catalogue->store().add(json{
            {"good_id", 1001},
            {"good_name", "Шуба \"Зима\""},
            {"brand_name", "Мехторг"},
            {"good_status", "published"},
            {"identified_by", json::array({json{{"value", gtinOf(1).toStdString()}, {"type", "gtin"}}})},
            {"categories", json::array({json{{"cat_name", "Одежда и принадлежности из натурального меха"}}})},
            {"good_attrs",
             json::array({attr(13933, "4303109010"), attr(13914, "A-1", "Артикул"), attr(12, "ШУБА"),
                          attr(36, "ЧЕРНЫЙ"), attr(14013, "ЖЕНСКИЙ"), attr(35, "48", "РОССИЯ"),
                          attr(2483, "Норка 100%"), attr(15659, "НОРКА"), attr(15663, "ДА"),
                          attr(2630, "КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)"),
                          attr(23557, "Д-1:::2024-03-05T00:00:00"), attr(557, "ВЗРОСЛЫЙ")})}});
        // The list gives the GTIN with 13 digits, without the leading zero, while the file must
        // show it with 14.
        list({FakeCatalogue::listedGood(gtinOf(1).mid(1), u"Шуба"_s, u"published"_s, {u"published"_s}, 1001,
                                        u"4303109010"_s)});
        // Fetches the attributes of the listed cards. The table turns from a card list into a
        // working table, and the GTIN list file is written along the way.
        form->sbRekClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Cells(0, 1), u"4303"_s);
        // The catalogue's country name becomes the two-letter code here, and in the file the full
        // entry "156: КИТАЙ (CN|CHN)".
        QCOMPARE(form->sgNK->Cells(16, 1), u"CN"_s);
        // "Д-1:::2024-03-05T00:00:00" is taken apart at ":::": the number goes to column 20, and
        // the date without its time to column 21 as 05.03.2024.
        QCOMPARE(form->sgNK->Cells(20, 1), u"Д-1"_s);
        QCOMPARE(form->sgNK->Cells(21, 1), u"05.03.2024"_s);
        QCOMPARE(form->sgNK->Cells(29, 1), u"1001"_s);
        QFile file(platform::homePath(u"Gtin_furslp_"_s + kInn + u".txt"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is in the Windows-1251 code page with CRLF line ends. The empty parts are
        // skipped, so the end of the last line doesn't count as a third line.
        const QStringList lines = platform::fromCp1251(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0),
                 u"№;GTIN;\"Наименование товара\";Бренд;\"Вид товара\";Артикул/Модель;\"Вид меха\";"
                 u"Цвет;Размер;\"Целевой пол\";\"Состав изделия\";\"ТН ВЭД\";\"Гр.ТН ВЭД\";Страна;"
                 u"Country;\"ИНН произв.\";Статус;\"Тип карточки\";;;;;;;;;;;;;"_s);
        // The count starts at 0 for the first card. The size and its type share one field, "48
        // РОССИЯ", and the INN is the participant's, since the card itself has none.
        QCOMPARE(lines.at(1),
                 u"0;04600000000001;\"Шуба &quot;Зима&quot;\";\"Мехторг\";\"ШУБА\";\"A-1\";\"НОРКА\";"
                 u"\"ЧЕРНЫЙ\";\"48 РОССИЯ\";\"ЖЕНСКИЙ\";\"Норка 100%\";4303109010;4303;"
                 u"\"156: КИТАЙ (CN|CHN)\";CN;7707083893;\"Опубликована\";\"Единица товара\";"_s);
    }

    // The card kind of the attribute view's column 15 (and the list file's last field)
    // and of the session list's last field, for every mix of the three flags: the view
    // lets the technical card win, then the set, then the kit; the session list the set,
    // then the kit, then the technical card.
    void kindsInTheViews_data()
    {
        QTest::addColumn<bool>("kit");
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("tech");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("session");
        const QString unit = u"Единица товара"_s, kitKind = u"Комплект"_s, setKind = u"Набор"_s,
                      techKind = u"Техническая карточка"_s;
        QTest::newRow("none") << false << false << false << unit << unit;
        QTest::newRow("kit") << true << false << false << kitKind << kitKind;
        QTest::newRow("set") << false << true << false << setKind << setKind;
        QTest::newRow("technical") << false << false << true << techKind << techKind;
        QTest::newRow("kit and set") << true << true << false << setKind << setKind;
        // Here the two views part: the attribute view calls this card technical and the session
        // list calls it a kit.
        QTest::newRow("kit and technical") << true << false << true << techKind << kitKind;
        QTest::newRow("set and technical") << false << true << true << techKind << setKind;
        QTest::newRow("all three") << true << true << true << techKind << setKind;
    }
    void kindsInTheViews()
    {
        QFETCH(bool, kit);
        QFETCH(bool, set);
        QFETCH(bool, tech);
        QFETCH(QString, view);
        QFETCH(QString, session);
        json card{
            {"good_id", 1001},
            {"good_name", "Шуба"},
            {"good_status", "published"},
            {"identified_by", json::array({json{{"value", gtinOf(1).toStdString()}, {"type", "gtin"}}})},
            {"good_attrs", json::array({attr(13933, "4303109010")})}};
        // A false flag is left out of the card altogether, so the view also has to cope with
        // absent keys. The session answer further down always names the three flags.
        if (kit)
            card["is_kit"] = true;
        if (set)
            card["is_set"] = true;
        if (tech)
            card["is_tech_gtin"] = true;
        catalogue->store().add(card);
        list({FakeCatalogue::listedGood(gtinOf(1).mid(1), u"Шуба"_s, u"published"_s, {u"published"_s}, 1001,
                                        u"4303109010"_s)});
        form->sbRekClick();
        QCOMPARE(form->sgNK->Cells(15, 1), view);
        QFile file(platform::homePath(u"Gtin_furslp_"_s + kInn + u".txt"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = platform::fromCp1251(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // The eighteenth field is taken by number because the line ends in a semicolon, so last()
        // would give an empty string. Splitting this way holds only while the name has no
        // quotation marks: the &quot; that replaces them contains a semicolon too.
        QCOMPARE(lines.last().split(u';').value(17), u"\""_s + view + u"\""_s);

        const json answer{{"results", json::array({json{{"gtin", "04601"},
                                                        {"goodStatus", "published"},
                                                        {"productGroupId", "49"},
                                                        {"tnVedCode10", "4303109010"},
                                                        {"isKit", kit},
                                                        {"isSet", set},
                                                        {"isTechGtin", tech}}})}};
        QStringList rows, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, rows, gtins));
        QCOMPARE(rows.size(), 1);
        // The session line has no closing semicolon, so here the last field is the card kind.
        QCOMPARE(rows.first().split(u';').last(), u"\""_s + session + u"\""_s);
    }

    // The main window's attribute fill: each fur attribute in its column of the scratch
    // table (the code grid's column is four more), a second article as a further one.
    void attributeFillColumns()
    {
        // The table is made for a given list of GTINs, and parsing fills the rows that belong to
        // them.
        NkAttributeFetch::Table table({u"4601234567890"_s});
        const json answer{
            {"result",
             json::array(
                 {json{{"good_id", 5},
                       {"good_name", "Шуба"},
                       {"brand_name", "Мехторг"},
                       {"identified_by", json::array({json{{"value", "4601234567890"}, {"type", "gtin"}}})},
                       {"good_attrs",
                        json::array({attr(12, "ШУБА"), attr(13914, "A-1", "Артикул"), attr(36, "ЧЕРНЫЙ"),
                                     attr(35, "48", "РОССИЯ"), attr(15659, "НОРКА"), attr(15663, "ДА"),
                                     attr(14013, "ЖЕНСКИЙ"), attr(557, "ВЗРОСЛЫЙ"), attr(2483, "Норка 100%"),
                                     attr(2630, "RU"), attr(13933, "4303109010"), attr(2503, "Фабрика"),
                                     attr(2480, "Склад"), attr(23561, "С-1:::2024-03-05"),
                                     attr(23557, "Д-1:::2023-01-02"), attr(13914, "B-2", "Модель")})}}})}};
        NkAttributeFetch::ParseAllRekvizit(form->profile(), QString::fromStdString(answer.dump()), table);
        const int row = table.rowOf(u"4601234567890"_s);
        // Row 0 holds the titles, and a good's own row starts no higher than row 2.
        QVERIFY(row >= 2);
        // Pairs of column and expected value. A typed attribute fills two neighbouring columns: 48
        // goes to 7 and "РОССИЯ" to 8. A document is split the same way, with the number in 22 and
        // the date in 23. The second article, "B-2", goes to column 30 and leaves "A-1" in column
        // 4 as it was.
        const QList<std::pair<int, QString>> expected{
            {3, u"ШУБА"_s},        {4, u"A-1"_s},       {5, u"Артикул"_s},     {6, u"ЧЕРНЫЙ"_s},
            {7, u"48"_s},          {8, u"РОССИЯ"_s},    {9, u"НОРКА"_s},       {10, u"ДА"_s},
            {11, u"ЖЕНСКИЙ"_s},    {12, u"ВЗРОСЛЫЙ"_s}, {13, u"Норка 100%"_s}, {16, u"RU"_s},
            {17, u"4303109010"_s}, {18, u"Фабрика"_s},  {21, u"Склад"_s},      {22, u"С-1"_s},
            {23, u"05.03.2024"_s}, {24, u"Д-1"_s},      {25, u"02.01.2023"_s}, {30, u"B-2"_s},
        };
        for (const auto& [col, value] : expected)
            QCOMPARE(table.cell(col, row), value);
        // The titles checked here belong to the second halves of split attributes, the types and
        // the dates.
        QCOMPARE(table.cell(5, 0), u"Тип"_s);
        QCOMPARE(table.cell(8, 0), u"Тип размера"_s);
        QCOMPARE(table.cell(23, 0), u"Дата СС"_s);
        QCOMPARE(table.cell(25, 0), u"Дата ДС"_s);
    }

    // Codes of 18 and 25 characters give no key; a 20-character code does.
    void attributeFillKeys()
    {
        const NkProfile::Fetch& f = form->profile().fetch;
        // The 20 characters are "01", the 14 digits 04601234567890, "21" and "AB". The key is the
        // GTIN between the two prefixes without its leading zero, so 13 digits.
        QCOMPARE(NkAttributeFetch::KeyOf(f, u"010460123456789021ABCDEFGHIJK"_s.left(20)), u"4601234567890"_s);
        QVERIFY(NkAttributeFetch::KeyOf(f, u"123456789012345678"_s).isEmpty());
        QVERIFY(NkAttributeFetch::KeyOf(f, u"1234567890123456789012345"_s).isEmpty());
        // A bare GTIN of 14 digits loses its leading zero as well, so it meets the key of a full
        // code of the same good.
        QCOMPARE(NkAttributeFetch::KeyOf(f, u"04601234567890"_s), u"4601234567890"_s);
    }

    // Titles are written into a bare grid without the form's own table, which shows that the fur
    // profile alone decides them.
    void codeGridTitles()
    {
        platform::StringGrid grid;
        grid.setColCount(22);
        grid.setRowCount(1);
        // A width of -1 marks a hidden column. Its old title, set below, must survive, so hidden
        // columns are passed over.
        grid.setColWidths(12, -1);
        grid.setCells(12, 0, u"прежний"_s);
        NkViews::TitleSgKod(form->profile(), grid);
        QCOMPARE(grid.Cells(9, 0), u"Вид меха [Pr7]"_s);
        QCOMPARE(grid.Cells(12, 0), u"прежний"_s);
        QCOMPARE(grid.Cells(14, 0), u"ТН ВЭД (12)"_s);
        QCOMPARE(grid.Cells(20, 0), u"Тип карточки"_s);
        // The grid is one column wider than the titles reach, and the extra column must stay
        // untitled.
        QVERIFY(grid.Cells(21, 0).isEmpty());
    }
};

// Qt Test finds the private slots by name and pairs a test with the slot that adds "_data" to it.
// Renaming one of the two alone would leave the test without its rows.
TEXTORIAN_TEST_MAIN(TestFurslpList)
#include "tst_furslplist.moc"
