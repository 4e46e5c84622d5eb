/*
 * Puts two everyday jobs of the footwear code, loading the card list and filling the code grid,
 * against a fake catalogue and prints how long each takes. Both runs follow one order: a temporary
 * home, the fake service, its address written to the ini, and only then the windows that will ask
 * for it. The plain requests are timed first and the same work through the program second, so the
 * difference of the two is the program's own cost. Results and mismatches are only printed; a
 * missed target stops nothing.
 */
#include "BenchHome.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardList.h"
#include "catalogue/core/PermitDocuments.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/ShoesProfile.h"
#include "common/Hosts.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/ScriptedPrompt.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

// The footwear form against a fake catalogue that answers at once: its list of 25,000
// cards (a tenth of them of other groups) fetched in 25 pages, kept and shown; and the
// main window's "Заполнить таблицу данными из ГС1" over 10,000 footwear codes of 500
// GTINs. Each against its floor: the same requests asked without the form.
namespace bench {

namespace {

// Re-declares two members of the base form as public, so that runList can set the status box and
// read the row count. It adds no state or behaviour, so what is timed is the real form.
class BenchShoes : public TNC_shoes_frm
{
public:
    using TNkCardForm::cbStatusNK;
    using TNkCardForm::sgNK;
};

// The floor loop in runList steps by 1,000, so 25,000 cards make the 25 pages that its printed
// label names as fixed text. Change the two together.
constexpr int kCards = 25000;
// Codes are dealt over GTINs by remainder: 10,000 rows over 500 GTINs give each one 20 rows.
constexpr int kGtins = 500;
constexpr int kCodes = 10000;

void report(const char* what, qint64 ms, const char* target)
{
    std::printf("  %-56s %8lld ms%s\n", what, static_cast<long long>(ms), target);
}

// Writes the fake's address as the catalogue host into the ini of the temporary home. The QFile
// closes when it leaves scope, so the text is on disk by the time the caller goes on to create a
// form.
void pointAt(const bench::TempHome& home, const testsupport::FakeHttpService& http)
{
    QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nNationalCatalog=" + http.baseUrl().toLatin1() + "\r\n");
}

// Thirteen digits: "46" and the index padded with zeros to eleven, so 7 gives 4600000000007. The
// last digit is part of the counter, not a computed check digit.
QString keyOf(int i)
{
    return QStringLiteral("46%1").arg(i, 11, 10, QChar(u'0'));
}

// Builds one published footwear card with 27 attributes: thirteen with plain texts, the model, the
// declaration and twelve extra ones. Texts carry the index, so a value found in the grid can be
// traced back to its card.
nlohmann::ordered_json shoeCard(int i)
{
    using json = nlohmann::ordered_json;
    const auto text = [](const QString& t) { return t.toStdString(); };
    json attrs = json::array();
    for (int id : {13905, 36, 13886, 13898, 13901, 13902, 2630, 13933, 3959, 2503, 2482, 13797, 2478})
        attrs.push_back({{"attr_id", id},
                         {"attr_name", text(QStringLiteral("Реквизит %1").arg(id))},
                         {"attr_value", text(QStringLiteral("Значение %1 товара %2").arg(id).arg(i))}});
    // This value is the one runFill looks for in the grid afterwards; changing its "A-" form means
    // changing that check too.
    attrs.push_back({{"attr_id", 13914},
                     {"attr_name", "Модель / артикул"},
                     {"attr_value", text(QStringLiteral("A-%1").arg(i))},
                     {"attr_value_type", "Артикул"}});
    attrs.push_back({{"attr_id", 23557},
                     {"attr_name", "Декларация о соответствии"},
                     {"attr_value", text(QStringLiteral("ЕАЭС N RU Д-RU.%1:::2024-03-05").arg(i))}});
    for (int f = 0; f < 12; ++f)
        attrs.push_back({{"attr_id", 60000 + f},
                         {"attr_name", text(QStringLiteral("Дополнительный %1").arg(f))},
                         {"attr_value", text(QStringLiteral("x%1").arg(i))}});
    // The GTIN is stored with a leading zero, as fourteen digits: card 7 has 04600000000007.
    // runFill builds its codes from the same keyOf, which is what lets a code find its card.
    return json{{"identified_by", json::array({{{"type", "gtin"}, {"value", text(u'0' + keyOf(i))}}})},
                {"good_id", 100000 + i},
                {"good_name", text(QStringLiteral("Туфли женские %1").arg(i))},
                {"brand_name", "Ботекс"},
                {"good_status", "published"},
                {"good_detailed_status", json::array({"published"})},
                {"categories", json::array({{{"cat_name", "Обувь"}}})},
                {"good_attrs", attrs}};
}

void runList()
{
    bench::TempHome home;
    testsupport::FakeHttpService http;
    testsupport::FakeCatalogue catalogue(http);
    pointAt(home, http);
    testsupport::ScriptedPrompt prompt;
    Shoes::KodTG = QStringLiteral("shoes");
    auto form = std::make_unique<BenchShoes>();
    form->host.inn = [] { return QStringLiteral("7707083893"); };
    // The form owns this function, so it captures the bare pointer; it is valid for as long as the
    // form that calls it.
    form->host.groupCaption = [f = form.get()] { return f->profile().groupCaption; };
    form->host.mainGeometry = [] { return QRect(); };
    form->host.token = [] { return QStringLiteral("bench-token"); };
    // Waits that the form makes through this hook become empty, so they do not count as its
    // working time.
    form->pause = [](int) {};
    form->FormShow();
    form->cbStatusNK->setCurrentIndex(0);
    // One code of the ten, 6204, lies outside the 64xx footwear headings; that is the tenth of
    // other groups, 2,500 of the 25,000 cards.
    catalogue.setListed(testsupport::FakeCatalogue::goodsOfCodes(
        {QStringLiteral("6401"), QStringLiteral("6402"), QStringLiteral("6403"), QStringLiteral("6404"),
         QStringLiteral("6405"), QStringLiteral("6406"), QStringLiteral("6403"), QStringLiteral("6402"),
         QStringLiteral("6404"), QStringLiteral("6204")},
        kCards));

    NkCardList::Query q;
    q.startDate = QDate(2020, 1, 1);
    q.stopDate = QDate::currentDate();
    q.startTime = QTime(0, 0, 0);
    q.stopTime = QTime(23, 59, 59);
    q.token = QStringLiteral("bench-token");
    QElapsedTimer watch;
    watch.start();
    // Offsets 0 to 24,000, one request each. The answers are dropped, so this time holds the
    // request call itself and none of the form's keeping or showing.
    for (int offset = 0; offset < kCards; offset += 1000)
        NkCardList::RequestProductList(Hosts::NationalCatalogue(), offset, q);
    const qint64 fake = watch.elapsed();
    report("list: 25 pages asked of the fake alone", fake, "");
    // The form asks before a list replaces its working table.
    prompt.expectAnswer(platform::ModalResult::OK);
    watch.restart();
    form->sbGetAllClick();
    const qint64 shown = watch.elapsed();
    report(qPrintable(QStringLiteral("list: %1 footwear cards fetched, kept and shown")
                          .arg(form->sgNK->RowCount() - 1)),
           shown, "");
    report("list: beyond the fake's time", shown - fake, " (target < 3000 ms)");
}

// Times the fill button of the main window on a grid of codes, after asking the same card requests
// directly. The forms are global, so they are created after the ini is written and destroyed while
// the home and the fake still exist.
void runFill()
{
    bench::TempHome home;
    testsupport::FakeHttpService http;
    testsupport::FakeCatalogue catalogue(http);
    pointAt(home, http);
    for (int i = 0; i < kGtins; ++i)
        catalogue.store().add(shoeCard(i));
    testsupport::ScriptedPrompt prompt;
    createForms();
    Shoes::TokenCRPT = QStringLiteral("bench-token");
    Markirovka->cbGrupp->setCurrentIndex(Markirovka->cbGrupp->findText(QStringLiteral("ОБУВНЫЕ ТОВАРЫ")));
    // Qt does not send a combo box's "activated" signal when the index is set from code, so the
    // handler is called here directly.
    Markirovka->cbGruppSelect();
    platform::StringGrid& g = *Markirovka->sgKod;
    g.beginUpdate();
    g.setColCount(3);
    g.setRowCount(kCodes);
    // "010" and the 13-digit key form "01" with a 14-digit GTIN; "215" and twelve digits form "21"
    // with a 13-character serial. Row 501 has the GTIN of row 1 but its own serial, so no two
    // codes are equal.
    for (int r = 0; r < kCodes; ++r)
        g.setRows(r,
                  {QString::number(r + 1), QStringLiteral("010") + keyOf(r % kGtins) + QStringLiteral("215") +
                                               QStringLiteral("%1").arg(r, 12, 10, QChar(u'0'))});
    g.endUpdate();

    // The floor takes its keys from the grid by the footwear profile's own fetch settings, before
    // the fill changes the grid.
    const QStringList keys = NkAttributeFetch::Keys(ShoesProfile::shared().fetch, g);
    QElapsedTimer watch;
    watch.start();
    // Twenty-five GTINs go into a request, joined by semicolons; 500 keys make 20 requests. The
    // printed count rounds up in the same way, (500 + 24) / 25 = 20, so a short last batch is
    // counted too.
    for (qsizetype i = 0; i < keys.size(); i += 25) {
        const NK_ALL::Answer a =
            NK_ALL::RequestCardsByGtins(keys.mid(i, 25).join(u';'), true, Shoes::TokenCRPT);
        if (a.code != 200)
            std::printf("  floor request answered %d\n", a.code);
    }
    const qint64 floor = watch.elapsed();
    // Drops the fake's record of the floor requests before the timed run.
    http.clearRequests();
    watch.restart();
    Markirovka->btnCheckGSClick();
    const qint64 whole = watch.elapsed();
    report(qPrintable(
               QStringLiteral("fill: %1 card requests alone (the fake's time)").arg((keys.size() + 24) / 25)),
           floor, "");
    report(
        qPrintable(QStringLiteral("fill: %1 codes of %2 GTINs into the grid").arg(kCodes).arg(keys.size())),
        whole, "");
    report("fill: beyond the fake's time", whole - floor, " (target < 2000 ms)");
    const int missing = NkAttributeFetch::RowsWithoutData(g);
    // A fast time means nothing if the grid stayed empty, so the last row is checked as well: row
    // 9,999 belongs to GTIN 499 and must show "A-499" in column 8.
    if (missing != 0 || g.Cells(8, kCodes - 1) != QStringLiteral("A-%1").arg((kCodes - 1) % kGtins))
        std::printf("  the grid is not filled: %d codes without data\n", missing);
    destroyForms();
}

} // namespace

void runShoesBench()
{
    std::printf("shoes\n");
    runList();
    runFill();
}

} // namespace bench
