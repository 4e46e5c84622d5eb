/*
 * Checks the path from codes in a grid to the catalogue attributes beside them. Some cases call
 * the key, parsing and copying functions directly on hand-built codes and JSON; others run the
 * whole fetch against a fake catalogue and compare its requests, message texts and resulting
 * cells; the last ones read a profile's fetch section. The end-to-end cases keep one order: put
 * cards or failures into the fake, queue answers to questions, fill the grids, fetch, compare.
 * Expected values rely on keys being asked in sorted order and on column n of the scratch table
 * landing in grid column n + 4.
 */
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkProfile.h"
#include "catalogue/lp/LpProfile.h"
#include "catalogue/lp3v/Lp3vProfile.h"
#include "catalogue/lp4v/Lp4vProfile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QProgressBar>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kToken = u"operator-token"_s;

// A marking code of a GTIN-13 key: "01", the GTIN-14, "21" and a serial of 13
// characters that begins with `serial`.
QString code(const QString& key, const QString& serial = u"5"_s)
{
    // The result has 3 + 13 + 2 + 13 = 31 characters when the key has 13. The default serial
    // becomes "5abcdefghijkl"; a `serial` of 13 characters fills the field completely, which lets
    // a test place a second GTIN inside a code.
    return u"010"_s + key + u"21"_s + (serial + u"abcdefghijklm"_s).left(13);
}

// An empty type leaves "attr_value_type" out instead of writing an empty text. Tests depend on the
// difference: a further attribute with a type takes two columns, one without takes a single
// column.
json attr(int id, const QString& name, const QString& value, const QString& type = {})
{
    json a{{"attr_id", id}, {"attr_name", name.toStdString()}, {"attr_value", value.toStdString()}};
    if (!type.isEmpty())
        a["attr_value_type"] = type.toStdString();
    return a;
}

json card(const QString& gtin, const QString& name, json attrs = json::array())
{
    // The braces decide the JSON shape: a list of pairs that each begin with a string becomes an
    // object, and json::array keeps the outer list an array even with one element. Losing a brace
    // level would still compile but send a different structure.
    return json{{"identified_by", json::array({{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
                {"good_id", 1000},
                {"good_name", name.toStdString()},
                {"brand_name", "Бренд"},
                {"good_status", "published"},
                {"good_detailed_status", json::array({"published"})},
                {"good_attrs", std::move(attrs)}};
}

// Wraps the cards the way the parser is given them, as {"result":[...]}, in the order passed. The
// text is made without the fake catalogue, so parsing can be tested with no request at all.
QString answerOf(std::initializer_list<json> cards)
{
    json list = json::array();
    for (const json& c : cards)
        list.push_back(c);
    return QString::fromStdString(json{{"result", list}}.dump());
}

// A reference to the shared profile. Tests that need other fetch settings copy it into a local
// Profile first, so that one test's change cannot reach the next.
const NkProfile::Profile& clothing()
{
    return LpProfile::shared();
}

// The three clothing groups share one fetch; the main window reaches it through the
// first-layer form, and the other two forms carry it too.
const NkProfile::Profile& clothingGroup(const QString& group)
{
    if (group == "lp3v"_L1)
        return Lp3vProfile::shared();
    if (group == "lp4v"_L1)
        return Lp4vProfile::shared();
    return LpProfile::shared();
}

// One row per group with the same expectations, so a group whose profile departs from the shared
// fetch fails under its own row name.
void addClothingGroups()
{
    QTest::addColumn<QString>("group");
    for (const char* g : {"lp", "lp3v", "lp4v"})
        QTest::newRow(g) << QString::fromLatin1(g);
}

// A fetch section alone, as a group's file would hold it.
bool readFetch(const QByteArray& section, NkProfile::Profile& p, QString* error = nullptr)
{
    // The section is pasted in as raw JSON text, so it must be a complete value. Settings are read
    // into the profile passed in, which the callers fill from clothing() beforehand.
    return NkProfile::read("{\"fetch\":" + section + "}", p, error);
}

} // namespace

// The main window's attribute fetch of the card-form kit with the clothing profile:
// the GTIN keys of the codes, the portions asked of the fake catalogue over loopback
// with their failures and the second pass, the scratch table's titles and tags, and
// the copy into the code grid by each code's own key.
class TestAttributeFetch : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<platform::StringGrid> sgKod, sgKodZ;
    std::unique_ptr<QProgressBar> progress;

    // Column 4 starts with a marker text in both grids. A test can then tell a grid that was left
    // alone from one that was written or cleared. The grids have five columns, 0 to 4, so the
    // card's name in column 5 appears only after the fetch has widened them.
    void fill(const QStringList& codes)
    {
        sgKod->setColCount(5);
        sgKod->setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            sgKod->setRows(r, {QString::number(r + 1), codes[r], QString(), QString(), u"старое"_s});
        sgKodZ->setColCount(5);
        sgKodZ->setRowCount(1);
        sgKodZ->setRows(0, {u"№"_s, u"Код"_s, u"Хвост"_s, u"Статус"_s, u"Прежнее"_s});
    }
    // Runs the fetch to its end before returning, so callers compare requests, messages and cells
    // straight afterwards. Cards, failures and queued answers must therefore be in place before
    // this call.
    void fetch(int portion, const NkProfile::Profile& profile = clothing())
    {
        NkAttributeFetch::Target t;
        t.sgKod = sgKod.get();
        t.sgKodZ = sgKodZ.get();
        t.progress = progress.get();
        t.portion = portion;
        t.token = kToken;
        NkAttributeFetch::GetAllRekvizitGS(profile, t);
    }
    // The card requests the fake received: "own" or "any" and the GTIN list; a request
    // repeated at once (the client retries a dropped connection) counts once.
    QStringList asked() const
    {
        // Only neighbouring entries are compared, so a question asked again after a different one
        // is still listed. Any path other than the feed one is written as "any".
        QStringList out;
        for (const testsupport::RecordedRequest& r : http->requests()) {
            const QString entry =
                (r.path == "/v3/feed-product"_L1 ? u"own "_s : u"any "_s) + r.param(u"gtins"_s);
            if (out.isEmpty() || out.last() != entry)
                out << entry;
        }
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < sgKod->RowCount(); ++r)
            out << sgKod->Cells(5, r);
        return out;
    }

private slots:
    // Qt Test runs this before each test function and each of its data rows, so no cards, requests
    // or cells carry over. The session comes first because `home` is used below, the service comes
    // before the catalogue built on it, and the host is redirected before any test can fetch.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        sgKod = std::make_unique<platform::StringGrid>();
        sgKodZ = std::make_unique<platform::StringGrid>();
        progress = std::make_unique<QProgressBar>();
    }
    // The catalogue was built on *http, so it is released before the service.
    void cleanup()
    {
        endSession();
        progress.reset();
        sgKodZ.reset();
        sgKod.reset();
        catalogue.reset();
        http.reset();
    }

    // ---- keys

    void keysPerCodeLength_data()
    {
        QTest::addColumn<QString>("cut"); // "clothing", or a key cut like chemistry's
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("marking code") << u"clothing"_s << code(u"4600000000017"_s) << u"4600000000017"_s;
        QTest::newRow("GTIN-14") << u"clothing"_s << u"04600000000017"_s << u"4600000000017"_s;
        QTest::newRow("EAN-13") << u"clothing"_s << u"4600000000017"_s << u"4600000000017"_s;
        QTest::newRow("blanks around") << u"clothing"_s << u" 4600000000017 "_s << u"4600000000017"_s;
        // A marking code loses its first three characters and keeps at most the next 13. Here
        // "0104600000" loses "010" and only seven characters remain, which are taken as they are,
        // without padding.
        QTest::newRow("short code cut") << u"clothing"_s << u"0104600000"_s << u"4600000"_s;
        QTest::newRow("SSCC 18") << u"clothing"_s << u"046000000000000017"_s << QString();
        QTest::newRow("SSCC 20") << u"clothing"_s << u"00046000000000000017"_s << QString();
        QTest::newRow("package 25") << u"clothing"_s << u"0104600000000017215abcdef"_s << QString();
        QTest::newRow("blank") << u"clothing"_s << u"   "_s << QString();
        // A bare GTIN is its own key whatever cut a marking code takes.
        QTest::newRow("cut: EAN-13 its own key") << u"cut"_s << u"4600000000017"_s << u"4600000000017"_s;
        // With 20 no longer among the skipped lengths, the code is cut like a marking code: "000"
        // is dropped, and the first 13 of the remaining 17 characters give 4600000000000.
        QTest::newRow("cut: 20 taken") << u"cut"_s << u"00046000000000000017"_s << u"4600000000000"_s;
        QTest::newRow("cut: 18 skipped") << u"cut"_s << u"046000000000000017"_s << QString();
    }
    void keysPerCodeLength()
    {
        QFETCH(QString, cut);
        QFETCH(QString, code);
        QFETCH(QString, key);
        // A copy, because the "cut" rows replace the skipped lengths and the other cutting
        // settings. The "clothing" rows use it unchanged.
        NkProfile::Profile p = clothing();
        if (cut == "cut"_L1)
            QVERIFY(readFetch(R"({"skipLengths":[18,25],"dropFirstOf":0,"keepLength":0})", p));
        QCOMPARE(NkAttributeFetch::KeyOf(p.fetch, code), key);
    }

    void keysAreDistinctAndSorted()
    {
        // Six rows give two keys: both codes with serials 5x and 5y reduce to ...017, the marking
        // code and the GTIN-14 to ...024, and the package code and the empty cell give none. The
        // larger key stands first in the grid, so the result also proves the sorting.
        fill({code(u"4600000000024"_s), code(u"4600000000017"_s, u"5x"_s), u"046000000000000017"_s,
              u"04600000000024"_s, QString(), code(u"4600000000017"_s, u"5y"_s)});
        QCOMPARE(NkAttributeFetch::Keys(clothing().fetch, *sgKod),
                 (QStringList{u"4600000000017"_s, u"4600000000024"_s}));
    }

    // Card keys must come out in the same form as the keys cut from codes, or a card would find no
    // row. A leading 0 of a GTIN-14 is dropped, but a leading 1 is kept, since that number names a
    // different package. Nine digits are padded with four zeros to 13.
    void cardKeys_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("key");
        QTest::newRow("13 digits") << u"4600000000017"_s << u"4600000000017"_s;
        QTest::newRow("14 digits with 0") << u"04600000000017"_s << u"4600000000017"_s;
        QTest::newRow("14 digits of a box") << u"14600000000014"_s << u"14600000000014"_s;
        QTest::newRow("short") << u"460000017"_s << u"0000460000017"_s;
    }
    void cardKeys()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, key);
        QCOMPARE(NkAttributeFetch::CardKey(gtin), key);
    }

    // ---- the exchange

    void portionsAndFailures_data()
    {
        QTest::addColumn<int>("failure");        // the answer to the portion with the fourth key
        QTest::addColumn<QList<int>>("answers"); // to the questions, in order
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("filled"); // the keys whose codes got the card, by their last digit

        const QString k1 = u"4600000000017"_s, k2 = u"4600000000024"_s, k3 = u"4600000000031"_s,
                      k4 = u"4600000000048"_s, k5 = u"4600000000055"_s, k6 = u"4600000000062"_s;
        const QString answer500 =
            u"{\"result\":{\"errors\":[{\"message\":\"Внутренняя ошибка сервера\"}]}}"_s;
        const QString failed500 =
            u"ОШИБКА (500)!\r\nНе удалось получить реквизиты по ГТИН из каталога\r\n"_s + answer500;
        const QString noAnswer = u"ОШИБКА!\r\nНациональный каталог не доступен или отсутствует интернет"_s;
        // Added to a failure's text only where there is something left to decide. The failing key
        // in the second pass gets the same text without the question, because that pass ends there
        // anyway.
        const QString goOn = u"\r\nПродолжить заполнение?"_s;
        // The number counts grid rows, not keys. Each key stands in two rows and the package code
        // in one: with only key 4 missing that is 2 + 1 = 3, and after stopping at the second
        // portion keys 3 to 6 are missing, 4 * 2 + 1 = 9.
        const auto missing = [](int n) {
            return u"Не удалось получить данные для всех кодов. Всего %1 шт\r\nПроверьте данные в таблице, "
                   u"если печатаете этикетки"_s.arg(n);
        };
        // The second key's card is another producer's: its portion is asked again for
        // any card. The failing portion asks whether to go on; the second pass asks its
        // keys one by one and ends at the failing one.
        QTest::newRow("500, go on") << 500 << QList<int>{int(platform::ModalResult::Yes)}
                                    << QStringList{u"own "_s + k1 + u';' + k2,
                                                   u"any "_s + k1 + u';' + k2,
                                                   u"own "_s + k3 + u';' + k4,
                                                   u"any "_s + k3 + u';' + k4,
                                                   u"own "_s + k5 + u';' + k6,
                                                   u"own "_s + k3,
                                                   u"own "_s + k4,
                                                   u"any "_s + k4}
                                    << QStringList{failed500 + goOn, failed500, missing(3)} << u"12356"_s;
        // Answering No ends the whole fetch: neither the third portion nor the second pass is
        // asked. What the first portion brought is still copied, so keys 1 and 2 are filled.
        QTest::newRow("500, stop") << 500 << QList<int>{int(platform::ModalResult::No)}
                                   << QStringList{u"own "_s + k1 + u';' + k2, u"any "_s + k1 + u';' + k2,
                                                  u"own "_s + k3 + u';' + k4, u"any "_s + k3 + u';' + k4}
                                   << QStringList{failed500 + goOn, missing(9)} << u"12"_s;
        // Without an answer nobody else's cards are asked for.
        QTest::newRow("no answer, go on") << 0 << QList<int>{int(platform::ModalResult::Yes)}
                                          << QStringList{u"own "_s + k1 + u';' + k2,
                                                         u"any "_s + k1 + u';' + k2,
                                                         u"own "_s + k3 + u';' + k4,
                                                         u"own "_s + k5 + u';' + k6,
                                                         u"own "_s + k3,
                                                         u"own "_s + k4}
                                          << QStringList{noAnswer + goOn, noAnswer, missing(3)} << u"12356"_s;
    }
    void portionsAndFailures()
    {
        QFETCH(int, failure);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, prompts);
        QFETCH(QString, filled);
        if (failure == 0)
            http->allowUnmatched(); // a dropped connection may be tried again
        // Row 0 holds a package code, which yields no key. It is never asked for and stays without
        // a name, yet it counts among the rows without data.
        QStringList codes{u"046000000000000017"_s};
        for (int k = 1; k <= 6; ++k) {
            // Must produce the same keys as k1 to k6 in the data function. For k = 4, 3 * 4 = 12
            // leaves 2 and 10 - 2 gives 8, so the key is 4600000000048, the one set to fail below.
            // The outer % 10 would turn a 10 into 0.
            const QString key =
                u"46000000000"_s + QString::number(k) + QString::number((10 - (3 * k) % 10) % 10);
            // The cards carry 14 digits and the grid codes reduce to 13, so each match also
            // depends on the card's key being normalised. The second argument is false for key 2
            // alone, which is why its portion has to be asked again through the other path.
            catalogue->store().add(card(u"0"_s + key, u"Товар "_s + QString::number(k)), k != 2);
            codes << code(key, u"5a"_s) << key;
        }
        catalogue->failCardsOf(u"4600000000048"_s, failure);
        // Queued before the fetch, since the question appears while it runs. There is one answer
        // although several messages follow; the others only inform.
        for (int a : answers)
            prompt->expectAnswer(platform::ModalResult(a));
        fill(codes);

        fetch(2);

        QCOMPARE(asked(), requests);
        QCOMPARE(prompt->texts(), prompts);
        for (const platform::PromptRequest& r : prompt->requests())
            if (r.text != prompts.last())
                QCOMPARE(r.caption, u"Ошибка получения реквизитов"_s);
        QCOMPARE(sgKod->Cells(5, 0), QString());
        for (int k = 1; k <= 6; ++k) {
            const QString name =
                filled.contains(QChar(u'0' + k)) ? u"Товар "_s + QString::number(k) : QString();
            // Key k stands in row 2k - 1 as a marking code and in row 2k as a bare GTIN, so both
            // forms must receive the same card or both stay empty. `filled` holds the numbers k,
            // so "12356" leaves out rows 7 and 8.
            QCOMPARE(sgKod->Cells(5, 2 * k - 1), name);
            QCOMPARE(sgKod->Cells(5, 2 * k), name);
        }
        QVERIFY(progress->isHidden());
        QCOMPARE(progress->value(), 0);
    }

    // A failure's answer is shown by its beginning: a whole error page would make the
    // box unusable.
    void longErrorAnswerIsShownByItsBeginning()
    {
        const QByteArray page = "<html>" + QByteArray(10000, 'x') + "</html>";
        // Both paths fail alike, so the outcome does not depend on which of them is asked last.
        for (const QString& path : {u"/v3/feed-product"_s, u"/v3/product"_s})
            http->reply(u"GET"_s, path, 502, page, u"text/html"_s);
        fill({code(u"4600000000017"_s)});
        fetch(25);
        // The page has 6 + 10000 + 7 = 10013 characters and 2000 are shown. There is exactly one
        // message: no question, as no portion remains, and no count of missing rows, as nothing
        // was fetched. The column count below confirms that the grid was not touched.
        QCOMPARE(prompt->texts(),
                 QStringList{u"ОШИБКА (502)!\r\nНе удалось получить реквизиты по ГТИН из каталога\r\n"_s +
                             QString::fromLatin1(page.left(2000))});
        QCOMPARE(sgKod->ColCount(), 5);
    }

    // 26 keys in portions of 25: one full portion, then one of a single key.
    void lastPortionHoldsTheRest()
    {
        QStringList codes, keys;
        for (int i = 0; i < 26; ++i) {
            // Zero-padding to 11 digits makes 13-digit keys whose text order equals their numeric
            // order, from 4600000000000 to 4600000000025. The expected requests can therefore be
            // built from the list as it was generated.
            const QString key = u"46%1"_s.arg(i, 11, 10, QChar(u'0'));
            keys << key;
            codes << code(key);
            catalogue->store().add(card(key, u"Товар"_s));
        }
        fill(codes);
        fetch(25);
        QCOMPARE(asked(), (QStringList{u"own "_s + keys.mid(0, 25).join(u';'), u"own "_s + keys.last()}));
        QCOMPARE(names(), QStringList(26, u"Товар"_s));
        QVERIFY(prompt->texts().isEmpty());
    }

    // A code takes the card of its own GTIN, not that of a GTIN its serial happens to
    // hold; every code of one GTIN takes its card.
    void keyInsideAnotherCodesSerialIsNotMatched_data() { addClothingGroups(); }
    void keyInsideAnotherCodesSerialIsNotMatched()
    {
        QFETCH(QString, group);
        const QString own = u"4600000000017"_s, other = u"4600000000099"_s;
        catalogue->store().add(card(own, u"Своя карточка"_s));
        catalogue->store().add(card(other, u"Чужая карточка"_s));
        // The first code's serial is exactly the other GTIN, so the code contains both numbers. A
        // search for the key anywhere in the text could give it the wrong card; matching by the
        // key cut from the fixed position cannot.
        fill({code(own, other), other, code(own, u"5b"_s)});
        fetch(25, clothingGroup(group));
        QCOMPARE(asked(), QStringList{u"own "_s + own + u';' + other});
        QCOMPARE(names(), (QStringList{u"Своя карточка"_s, u"Чужая карточка"_s, u"Своя карточка"_s}));
        QCOMPARE(sgKod->Cells(4, 0), own);
        QCOMPARE(sgKod->Cells(4, 1), other);
    }

    void noCardLeavesTheGridAlone_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("package codes only")
            << QStringList{u"046000000000000017"_s, u"00046000000000000017"_s} << QStringList{};
        // Unknown GTINs: the portion, then each key alone.
        QTest::newRow("unknown GTINs") << QStringList{code(u"4600000000017"_s), u"4600000000024"_s}
                                       << QStringList{u"own 4600000000017;4600000000024"_s,
                                                      u"own 4600000000017"_s, u"own 4600000000024"_s};
    }
    void noCardLeavesTheGridAlone()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, requests);
        fill(codes);
        // Even when nothing is found the grids keep their old columns and texts, and no message
        // appears. The copy, which would widen the grids and clear old values, must not run
        // without at least one card.
        fetch(25);
        QCOMPARE(asked(), requests);
        QCOMPARE(sgKod->ColCount(), 5);
        QCOMPARE(sgKodZ->ColCount(), 5);
        QCOMPARE(sgKod->Cells(4, 0), u"старое"_s);
        QCOMPARE(sgKodZ->Cells(4, 0), u"Прежнее"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    // ---- the scratch table and the titles

    void titlesAndTags_data() { addClothingGroups(); }
    void titlesAndTags()
    {
        QFETCH(QString, group);
        const NkProfile::Profile& profile = clothingGroup(group);
        const QString a = u"4600000000017"_s, b = u"4600000000024"_s, c = u"4600000000031"_s;
        fill({code(a, u"5x"_s), code(b), code(a, u"5y"_s), code(c), u"046000000000000017"_s});
        // Row 0 of the table holds titles, row 1 attribute ids, and the keys follow from row 2 in
        // sorted order: a in row 2, b in 3, c in 4.
        NkAttributeFetch::Table table(NkAttributeFetch::Keys(profile.fetch, *sgKod));
        // The two attributes with id 13914 are the point here. The first takes the fixed column;
        // the second finds it occupied and goes to the first free one, table column 30, with its
        // type in 31. The untyped quantity then takes 32 alone. In the grid these are columns 34,
        // 35 and 36.
        json first = card(
            u"0"_s + a, u"Платье"_s,
            json::array({attr(13914, u"Модель / артикул"_s, u"ART-1"_s, u"Артикул"_s),
                         attr(35, u"Размер"_s, u"44"_s, u"RU"_s),
                         attr(23557, u"Декларация о соответствии"_s, u"ДС-1:::2024-03-05"_s),
                         attr(13914, u"Модель / артикул"_s, u"ART-2"_s, u"Модель"_s),
                         attr(99001, u"Количество единиц употребления в потребительской упаковке"_s, u"6"_s),
                         attr(23561, u"Сертификат соответствия"_s, u"без даты"_s)}));
        first["is_set"] = true;
        first["categories"] =
            json::array({{{"cat_name", "12 Одежда"}}, {{"cat_name", "Платья"}}, {{"cat_name", "01"}}});
        // The second attribute's id is not a number. It must be passed over without losing the
        // rest of the card, whose permit number and date are checked below.
        json second =
            card(b, u"Комплект белья"_s,
                 json::array({attr(23765, u"Свидетельство о гос. регистрации"_s, u"СГР-7:::2023-12-31"_s),
                              {{"attr_id", "не число"}, {"attr_value", "x"}}}));
        second["is_kit"] = 1;
        // A card of a GTIN nobody asked for titles its columns but fills no row.
        const json stranger =
            card(u"4600000000994"_s, u"Чужой"_s, json::array({attr(36, u"Цвет"_s, u"синий"_s)}));
        NkAttributeFetch::ParseAllRekvizit(profile, answerOf({first, second, stranger}), table);
        // An unreadable answer must leave what earlier answers put into the table.
        NkAttributeFetch::ParseAllRekvizit(profile, u"не JSON"_s, table);
        NkAttributeFetch::CopyToCodeGrid(profile.fetch, table, *sgKod, *sgKodZ);

        // Each permit attribute puts its id over both its columns; one without ":::" none.
        QCOMPARE(table.cell(24, 1), u"23557"_s);
        QCOMPARE(table.cell(25, 1), u"23557"_s);
        QCOMPARE(table.cell(26, 1), u"23765"_s);
        QCOMPARE(table.cell(22, 1), QString());
        // The number in brackets is the grid column less 2, so column 28 reads [Pr26]. Columns 26
        // and 27 belong to the certificate whose value had no ":::", so they stay untitled. The
        // colour title comes from the stranger's card alone.
        const QMap<int, QString> titles{{0, u"№"_s},
                                        {4, u"ГТИН"_s},
                                        {5, u"Наименование [Pr3]"_s},
                                        {6, u"Брэнд [Pr4]"_s},
                                        {8, u"Модель / артикул [Pr6]"_s},
                                        {9, u"Тип [Pr7]"_s},
                                        {10, u"Цвет [Pr8]"_s},
                                        {11, u"Размер [Pr9]"_s},
                                        {12, u"Тип размера [Pr10]"_s},
                                        {26, QString()},
                                        {27, QString()},
                                        {28, u"Декларация о соответствии [Pr26]"_s},
                                        {29, u"Дата ДС [Pr27]"_s},
                                        {30, u"Свидетельство о гос. регистрации [Pr28]"_s},
                                        {31, u"Дата СГР [Pr29]"_s},
                                        {34, u"Модель / артикул [Pr32]"_s},
                                        {35, u"Тип [Pr33]"_s},
                                        {36, u"В упаковке [Pr34]"_s},
                                        {37, QString()},
                                        {95, u"Тип карточки"_s},
                                        {96, u"Статус в каталоге"_s},
                                        {97, u"Детальный статус"_s},
                                        {98, u"Id в каталоге"_s},
                                        {99, u"Категория"_s}};
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            QCOMPARE(sgKodZ->Cells(it.key(), 0), it.value());
        QCOMPARE(sgKodZ->ColCount(), 100);

        // Checked on the second code of this GTIN; the first is then compared with it from column
        // 4 on. "ДС-1:::2024-03-05" splits at ":::" into a number and a date turned into
        // 05.03.2024. Of the three categories only the name without leading digits is shown.
        const QMap<int, QString> rowA{{1, code(a, u"5y"_s)},   {4, a},
                                      {5, u"Платье"_s},        {8, u"ART-1"_s},
                                      {9, u"Артикул"_s},       {11, u"44"_s},
                                      {12, u"RU"_s},           {28, u"ДС-1"_s},
                                      {29, u"05.03.2024"_s},   {34, u"ART-2"_s},
                                      {35, u"Модель"_s},       {36, u"6"_s},
                                      {95, u"Набор"_s},        {96, u"Опубликована"_s},
                                      {97, u"Опубликована"_s}, {98, u"1000"_s},
                                      {99, u"Платья"_s}};
        for (auto it = rowA.cbegin(); it != rowA.cend(); ++it)
            QCOMPARE(sgKod->Cells(it.key(), 2), it.value());
        QCOMPARE(sgKod->Rows(0).mid(4), sgKod->Rows(2).mid(4));
        QCOMPARE(sgKod->Cells(30, 1), u"СГР-7"_s);
        QCOMPARE(sgKod->Cells(31, 1), u"31.12.2023"_s);
        QCOMPARE(sgKod->Cells(95, 1), u"Комплект"_s);
        QCOMPARE(sgKod->Cells(99, 1), QString());
        QCOMPARE(sgKod->Cells(10, 1), QString());
        // The code whose card did not come takes its key alone; a package code keeps
        // column 4, and both lose the rest.
        QCOMPARE(sgKod->Rows(3).mid(0, 6),
                 (QStringList{u"4"_s, code(c), QString(), QString(), c, QString()}));
        QCOMPARE(sgKod->Rows(4).mid(0, 6), (QStringList{u"5"_s, u"046000000000000017"_s, QString(), QString(),
                                                        u"старое"_s, QString()}));
        // The rows of key c and of the package code. A key in column 4 alone does not count as
        // data.
        QCOMPARE(NkAttributeFetch::RowsWithoutData(*sgKod), 2);
    }

    // Further attributes take the free columns in order and no more: the card's own
    // fields beyond them stay, and a type never lands in another attribute's column.
    void furtherAttributesStayInTheFreeColumns()
    {
        const QString a = u"4600000000017"_s, b = u"4600000000024"_s;
        NkAttributeFetch::Table table({a, b});
        json many = json::array();
        // The free columns run from 30 to 90, which is 61 places for 70 attributes. Attribute 61
        // lands in column 90 and the last nine are dropped, since column 91 already holds the card
        // type.
        for (int i = 1; i <= 70; ++i)
            many.push_back(attr(50000 + i, u"Реквизит %1"_s.arg(i), u"v%1"_s.arg(i)));
        // The id is already known from the first card, so the value goes to its column 30. The
        // type would belong in 31, but that is attribute 2's column by now, so the type is left
        // out.
        const json typed = json::array({attr(50001, u"Реквизит 1"_s, u"w1"_s, u"шт"_s)});
        NkAttributeFetch::ParseAllRekvizit(
            clothing(), answerOf({card(a, u"Первый"_s, many), card(b, u"Второй"_s, typed)}), table);
        QCOMPARE(table.cell(30, 1), u"50001"_s);
        QCOMPARE(table.cell(90, 1), u"50061"_s);
        QCOMPARE(table.cell(90, 2), u"v61"_s);
        QCOMPARE(table.cell(91, 0), u"Тип карточки"_s);
        QCOMPARE(table.cell(91, 2), u"Единица товара"_s);
        QCOMPARE(table.cell(91, 1), QString());
        QCOMPARE(table.cell(30, 3), u"w1"_s);
        QCOMPARE(table.cell(31, 0), u"Реквизит 2"_s);
        QCOMPARE(table.cell(31, 3), QString());
    }

    // A group whose grid holds GTINs rather than codes: their rows take the card's name
    // beside the quantity, and the first titles those of a GTIN list.
    void gtinRowsTakeTheCardsName()
    {
        NkProfile::Profile p = clothing();
        QVERIFY(readFetch(R"({"gtinRows":true})", p));
        const QString a = u"4600000000017"_s;
        catalogue->store().add(card(a, u"Игрушка"_s));
        fill({u"04600000000017"_s, code(a)});
        // Set after fill(), which rewrites whole rows. The quantity given in column 2 moves to
        // column 0, replacing the row number, and column 2 is freed for the card's name.
        sgKod->setCells(2, 0, u"12"_s);
        fetch(25, p);
        QCOMPARE(sgKod->Rows(0).mid(0, 6),
                 (QStringList{u"12"_s, u"04600000000017"_s, u"Игрушка"_s, QString(), u"46"_s, u"Игрушка"_s}));
        // A full marking code is not a GTIN row, so it keeps its row number and gets no name in
        // column 2, even under this profile.
        QCOMPARE(sgKod->Rows(1).mid(0, 3), (QStringList{u"2"_s, code(a), QString()}));
        QCOMPARE(sgKodZ->Rows(0).mid(0, 5), (QStringList{u"Количество"_s, u"GTIN"_s, u"Наименование товара"_s,
                                                         u"ИНН Владельца"_s, u"Фильтр"_s}));
        QCOMPARE(sgKod->ColWidths(0), 80);
        QCOMPARE(sgKodZ->ColWidths(3), 100);
    }

    // ---- the profile's section

    void fetchSection_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("read");
        // Names only some of the settings. Those it leaves out, such as the attribute list, keep
        // the profile's values, as the size check below shows for this accepted row too.
        QTest::newRow("clothing's own") << QByteArray(R"({"freeFrom":30,"freeTo":90})") << true;
        QTest::newRow("column beyond the table") << QByteArray(R"({"attrs":[{"id":12,"col":100}]})") << false;
        QTest::newRow("permit without a date column")
            << QByteArray(R"({"attrs":[{"id":23557,"col":24,"permit":true}]})") << false;
        QTest::newRow("unknown card field")
            << QByteArray(R"({"fields":[{"field":"price","col":3}]})") << false;
        QTest::newRow("no free column") << QByteArray(R"({"freeFrom":60,"freeTo":40})") << false;
        QTest::newRow("attribute without id") << QByteArray(R"({"attrs":[{"col":3}]})") << false;
        QTest::newRow("length as text") << QByteArray(R"({"skipLengths":["18"]})") << false;
    }
    void fetchSection()
    {
        QFETCH(QByteArray, section);
        QFETCH(bool, read);
        NkProfile::Profile p = clothing();
        QString error;
        QCOMPARE(readFetch(section, p, &error), read);
        // An error text must accompany each refusal and must not appear on success, so a caller
        // can rely on either sign.
        QCOMPARE(error.isEmpty(), read);
        // A refused file leaves the profile as it was.
        QCOMPARE(p.fetch.attrs.size(), clothing().fetch.attrs.size());
        QCOMPARE(p.fetch.freeTo, 90);
    }
};

TEXTORIAN_TEST_MAIN(TestAttributeFetch)
#include "tst_attributefetch.moc"
