/*
 * Drives one BenchForm through its own click handlers and prints the wall time of each stage
 * beside a target. A fake HTTP service backs the catalogue, and an ini file written into a
 * temporary home carries its address, so these are set up before the form is shown. The stages
 * share the form's grid and run in a fixed order: the card list is loaded, its attributes are
 * requested, then the grid is overwritten with client rows for tool "1", and tool "2" works on the
 * rows that tool "1" left.
 */
#include "BenchHome.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/ScriptedPrompt.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>

// The clothing form against a fake catalogue that answers at once: a list of 20,000
// cards fetched in 20 pages and shown, the attributes of 10,000 listed cards in 400
// portions, tool "1" over a 10,000-row client table and tool "2" against 20,000
// cards. Pauses do nothing.
namespace bench {

namespace {

// The clothing form with the controls the bench drives, as a user would.
class BenchForm : public TNC_lp_frm
{
public:
    using TNkCardForm::cbStatusNK;
    using TNkCardForm::sgNK;
    using TNkCardForm::udKolGs;
};

// The target is only text appended to the line; nothing compares it with the measured time, so a
// slow run still completes normally.
void report(const char* what, qint64 ms, const char* target)
{
    std::printf("  %-56s %8lld ms%s\n", what, static_cast<long long>(ms), target);
}

} // namespace

void runCardPublishBench()
{
    std::printf("cardpublish\n");
    bench::TempHome home;
    {
        // This inner block makes the form and the fakes go away before the temporary home declared
        // outside it, and the form, declared later, goes before the fakes.
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Hosts]\r\nNationalCatalog=" + http.baseUrl().toLatin1() + "\r\n");
        // QFile buffers writes and this object lives to the end of the block, so the explicit
        // close is what puts the host line on disk before the form runs.
        ini.close();
        testsupport::ScriptedPrompt prompt;
        Shoes::KodTG = QStringLiteral("lp");
        BenchForm form;
        form.host.inn = [] { return QStringLiteral("7707083893"); };
        form.host.groupCaption = [&form] { return form.profile().groupCaption; };
        form.host.mainGeometry = [] { return QRect(); };
        form.host.token = [] { return QStringLiteral("bench-token"); };
        form.pause = [](int) {};
        form.FormShow();
        form.cbStatusNK->setCurrentIndex(0);

        std::vector<nlohmann::ordered_json> goods = testsupport::FakeCatalogue::waitingGoods(20000);
        catalogue.setListed(goods);
        QElapsedTimer watch;
        watch.start();
        form.sbGetAllClick();
        // One row is taken off because row 0 holds the headings.
        report(
            qPrintable(QStringLiteral("list of %1 cards fetched and shown").arg(form.sgNK->RowCount() - 1)),
            watch.elapsed(), " (target < 2000 ms)");

        // 10,000 listed cards whose attributes the catalogue knows.
        goods.resize(10000);
        catalogue.setListed(goods);
        form.sbGetAllClick();
        // Each card repeats the gtin and good_id of a listed entry, so a lookup by either can find
        // it. Filling the store happens before the watch restarts and is not timed.
        for (const auto& g : goods) {
            nlohmann::ordered_json card{
                {"identified_by", nlohmann::ordered_json::array({{{"type", "gtin"}, {"value", g["gtin"]}}})},
                {"good_id", g["good_id"]},
                {"good_name", g["good_name"]},
                {"brand_name", "Бренд"},
                {"good_status", "published"},
                {"good_attrs",
                 nlohmann::ordered_json::array({{{"attr_id", 3959}, {"attr_value", "6204"}},
                                                {{"attr_id", 13933}, {"attr_value", "6204420000"}},
                                                {{"attr_id", 2630}, {"attr_value", "КИТАЙ"}}})}};
            catalogue.store().add(card);
        }
        // With 25 cards to a portion, 10,000 cards need 10,000 / 25 = 400 requests; the hit count
        // printed below shows how many were really sent.
        form.udKolGs->setValue(25);
        watch.restart();
        form.sbRekClick();
        report(qPrintable(QStringLiteral("attributes of %1 cards in %2 portions")
                              .arg(form.sgNK->RowCount() - 1)
                              .arg(http.hits(QStringLiteral("GET"), QStringLiteral("/v3/feed-product")))),
               watch.elapsed(), " (target < 5000 ms)");

        // Tool "1" over a client table of 10,000 rows, 5,000 distinct products.
        platform::StringGrid& g = *form.sgNK;
        form.ModeNK = QStringLiteral("TK");
        g.beginUpdate();
        // Eleven columns match the eleven values written per row below, although only the first
        // three get a heading.
        g.setColCount(11);
        g.setRowCount(10001);
        g.setRows(
            0, {QStringLiteral("Количество"), QStringLiteral("Вид изделия"), QStringLiteral("Целевой пол")});
        // Article and size repeat every 5,000 rows, while the quantity does not. Row 1 is article
        // A1, size 41, quantity 2; row 5001 is again A1, size 41, but quantity 4. Each product
        // therefore occurs exactly twice.
        for (int r = 1; r <= 10000; ++r)
            g.setRows(r, {QString::number(r % 7 + 1), QStringLiteral("ПЛАТЬЕ"), QStringLiteral("ЖЕНСКИЙ"),
                          QStringLiteral("Бренд"), QStringLiteral("A%1").arg(r % 5000),
                          QStringLiteral("красный"), QStringLiteral("РОССИЯ"), QString::number(40 + r % 10),
                          QStringLiteral("хлопок"), QStringLiteral("6204420000"), QStringLiteral("Китай")});
        g.endUpdate();
        // The nodes include 6204420000, the code that every client row carries in column 9, along
        // with its four-digit heading.
        form.host.tnvedNodes = [] {
            return QStringList{QStringLiteral("6204: Платья"),
                               QStringLiteral("6204420000: Платья из хлопка")};
        };
        form.unitList(QStringLiteral("ListVid")) = QStringList{QStringLiteral("ПЛАТЬЕ")};
        watch.restart();
        form.sbCheckClick();
        report(qPrintable(QStringLiteral("tool 1 over 10,000 rows (%1 left)").arg(g.RowCount() - 1)),
               watch.elapsed(), " (target < 1000 ms)");

        // Tool "2" against 20,000 cards.
        catalogue.setListed(testsupport::FakeCatalogue::waitingGoods(20000));
        // The bound is read from the grid because tool "1" may have changed the row count.
        // Renaming stays outside the timed part.
        for (int r = 1; r < g.RowCount(); ++r)
            g.setCells(1, r, QStringLiteral("Платье женское %1").arg(r * 3));
        watch.restart();
        form.sbPereborClick();
        report("tool 2 against 20,000 cards", watch.elapsed(), " (target < 1000 ms)");
    }
}

} // namespace bench
