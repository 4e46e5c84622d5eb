/*
 * Loads a fake catalogue and the main window's code grid, then sends the same card requests twice:
 * directly for the floor, and through the button's handler for the whole fetch. The difference
 * between the two is what the program itself costs, and it is the figure that carries a target.
 * The home, its settings and the catalogue's cards are ready before the forms are created, and the
 * product group is chosen before the grid is filled.
 */
#include "BenchHome.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/PermitDocuments.h"
#include "catalogue/lp/LpProfile.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/ScriptedPrompt.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>

#include <nlohmann/json.hpp>

#include <cstdio>

// The main window's button "Заполнить таблицу данными из ГС1" over 10,000 clothing codes
// of 500 GTINs, against a fake catalogue that answers at once with cards of 30
// attributes each: the whole fetch into the code grid (20 portions of 25), and as its
// floor the same 20 requests alone, which is the fake's own time.
namespace bench {

namespace {

constexpr int kGtins = 500;
constexpr int kCodes = 10000;

// Gives 13 digits, 46 and the number padded to 11: 7 becomes 4600000000007. Cards and codes both
// put a 0 in front to get the 14 digits of a GTIN, so they match only while both use this
// function.
QString keyOf(int i)
{
    return QStringLiteral("46%1").arg(i, 11, 10, QChar(u'0'));
}

// The card has 30 attributes: the 16 listed by id, then article, size and declaration, then 11
// further ones.
nlohmann::ordered_json cardOf(int i)
{
    using json = nlohmann::ordered_json;
    const auto text = [](const QString& t) { return t.toStdString(); };
    json attrs = json::array();
    // The clothing form's own columns, then further attributes.
    const int own[] = {12,    36,   15435, 14013, 557,  14024, 2483,  13967,
                       23828, 2630, 13933, 3959,  2503, 2482,  13797, 2478};
    for (int id : own)
        attrs.push_back({{"attr_id", id},
                         {"attr_name", text(QStringLiteral("Реквизит %1").arg(id))},
                         {"attr_value", text(QStringLiteral("Значение %1 товара %2").arg(id).arg(i))}});
    // The check at the end of the run looks for this article in the grid, so its form A-number
    // must be the same in both places.
    attrs.push_back({{"attr_id", 13914},
                     {"attr_name", "Модель / артикул"},
                     {"attr_value", text(QStringLiteral("A-%1").arg(i))},
                     {"attr_value_type", "Артикул"}});
    attrs.push_back(
        {{"attr_id", 35}, {"attr_name", "Размер"}, {"attr_value", "44"}, {"attr_value_type", "RU"}});
    attrs.push_back({{"attr_id", 23557},
                     {"attr_name", "Декларация о соответствии"},
                     {"attr_value", text(QStringLiteral("ЕАЭС N RU Д-RU.%1:::2024-03-05").arg(i))}});
    for (int f = 0; f < 11; ++f)
        attrs.push_back({{"attr_id", 60000 + f},
                         {"attr_name", text(QStringLiteral("Дополнительный %1").arg(f))},
                         {"attr_value", text(QStringLiteral("x%1").arg(i))}});
    return json{{"identified_by", json::array({{{"type", "gtin"}, {"value", text(u'0' + keyOf(i))}}})},
                {"good_id", 100000 + i},
                {"good_name", text(QStringLiteral("Платье женское %1").arg(i))},
                {"brand_name", "Бренд"},
                {"good_status", "published"},
                {"good_detailed_status", json::array({"published"})},
                {"categories", json::array({{{"cat_name", "Платья"}}})},
                {"good_attrs", attrs}};
}

// Takes a finished time instead of a watch, because the floor is printed only after the second
// run.
void report(const char* what, qint64 ms, const char* target)
{
    std::printf("  %-52s %8lld ms%s\n", what, static_cast<long long>(ms), target);
}

} // namespace

void runAttributeFetchBench()
{
    std::printf("attributefetch\n");
    bench::TempHome home;
    testsupport::FakeHttpService http;
    testsupport::FakeCatalogue catalogue(http);
    {
        // The block closes the file, so the settings are on disk before the forms are created.
        QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Hosts]\r\nNationalCatalog=" + http.baseUrl().toLatin1() + "\r\n");
    }
    for (int i = 0; i < kGtins; ++i)
        catalogue.store().add(cardOf(i));
    testsupport::ScriptedPrompt prompt;
    createForms();
    Shoes::TokenCRPT = QStringLiteral("bench-token");
    Markirovka->cbGrupp->setCurrentIndex(
        Markirovka->cbGrupp->findText(QStringLiteral("ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ")));
    Markirovka->cbGruppSelect();

    platform::StringGrid& g = *Markirovka->sgKod;
    g.beginUpdate();
    g.setColCount(3);
    g.setRowCount(kCodes);
    // Each GTIN comes up in 20 rows, 500 apart, and the row number in the serial keeps the codes
    // distinct: row 501 has key 4600000000001 and serial 000000000501.
    for (int r = 0; r < kCodes; ++r)
        g.setRows(r,
                  {QString::number(r + 1), QStringLiteral("010") + keyOf(r % kGtins) + QStringLiteral("215") +
                                               QStringLiteral("%1").arg(r, 12, 10, QChar(u'0'))});
    g.endUpdate();

    // The floor: the portions' requests alone, answered as in the fetch.
    const QStringList keys = NkAttributeFetch::Keys(LpProfile::shared().fetch, g);
    QElapsedTimer watch;
    watch.start();
    // mid() returns a shorter last portion when the keys do not divide by 25; 500 keys make 20
    // requests.
    for (qsizetype i = 0; i < keys.size(); i += 25) {
        const NK_ALL::Answer a =
            NK_ALL::RequestCardsByGtins(keys.mid(i, 25).join(u';'), true, Shoes::TokenCRPT);
        if (a.code != 200)
            std::printf("  floor request answered %d\n", a.code);
    }
    const qint64 floor = watch.elapsed();
    // Forgets the floor's requests, so the count printed below belongs to the button's run alone.
    http.clearRequests();

    watch.restart();
    Markirovka->btnCheckGSClick();
    const qint64 whole = watch.elapsed();
    // Adding 24 rounds the division up: 500 keys give 20 requests, 501 would give 21.
    report(
        qPrintable(
            QStringLiteral("floor: %1 card requests alone (the fake's time)").arg((keys.size() + 24) / 25)),
        floor, "");
    report(qPrintable(QStringLiteral("%1 codes of %2 GTINs fetched into the grid (%3 requests)")
                          .arg(kCodes)
                          .arg(keys.size())
                          .arg(http.count())),
           whole, "");
    report("beyond the fake's time", whole - floor, " (target < 2000 ms)");
    // Checked after the timing. The last row, 9,999, belongs to GTIN 499, so its column 8 must
    // read A-499.
    const int missing = NkAttributeFetch::RowsWithoutData(g);
    if (missing != 0 || g.Cells(8, kCodes - 1) != QStringLiteral("A-%1").arg((kCodes - 1) % kGtins))
        std::printf("  the grid is not filled: %d codes without data\n", missing);
    // The forms go first; the prompt, the catalogue, the server and the home are locals that
    // outlive this call.
    destroyForms();
}

} // namespace bench
