#include "BenchHome.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/ScriptedPrompt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

// The clothing waves' forms against a fake catalogue that answers at once: a working
// table of 500 new cards without a GTIN is checked, given GTINs in portions of 100 and
// sent as one draft feed, as "Сохранить все в черновиках" does. Pauses do nothing. The
// fake's own time is every request of that run sent again without the form.
namespace bench {

namespace {

using namespace Qt::StringLiterals;

// A wave's form with the table the bench fills, as a loaded workbook would.
template <class Form> class BenchForm : public Form
{
public:
    using TNkCardForm::sgNK;
};

constexpr int kCards = 500;

void report(const char* what, qint64 ms, const char* target)
{
    std::printf("  %-56s %8lld ms%s\n", what, static_cast<long long>(ms), target);
}

// A card of the wave's working table that passes every check but has no GTIN:
// children's tights (wave 3) or men's work trousers (wave 4), each with its own article.
QMap<int, QString> card(int wave, int n)
{
    const QString article = u"A-%1"_s.arg(n);
    if (wave == 3)
        return {{0, u"6111"_s},
                {1, u"Колготки детские"_s},
                {2, u"Бренд"_s},
                {3, u"Артикул"_s},
                {4, article},
                {5, u"КОЛГОТКИ"_s},
                {6, u"БЕЛЫЙ"_s},
                {7, u"ЖЕНСКИЙ"_s},
                {8, u"РОССИЯ"_s},
                {9, u"80"_s},
                {10, u"Хлопок 100%"_s},
                {11, u"6111201000"_s},
                {12, u"ТР ТС 017/2011 \"О безопасности продукции легкой промышленности\""_s},
                {15, u"Единица товара"_s},
                {16, u"RU"_s},
                {17, u"Предметы одежды для детей от 0 до 3 лет"_s}};
    return {{0, u"6203"_s},
            {1, u"Брюки рабочие"_s},
            {2, u"Бренд"_s},
            {3, u"Артикул"_s},
            {4, article},
            {5, u"БРЮКИ"_s},
            {6, u"СИНИЙ"_s},
            {7, u"МУЖСКОЙ"_s},
            {8, u"РОССИЯ"_s},
            {9, u"52"_s},
            {10, u"Хлопок 100%"_s},
            {11, u"6203421100"_s},
            {12, u"ТР ТС 019/2011 \"О безопасности средств индивидуальной защиты\""_s},
            {15, u"Единица товара"_s},
            {16, u"RU"_s},
            {17, u"Одежда индивидуальной защиты"_s}};
}

template <class Form> void runWave(int wave)
{
    bench::TempHome home;
    testsupport::FakeHttpService http;
    testsupport::FakeCatalogue catalogue(http);
    catalogue.generateFresh();
    catalogue.setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
    QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nNationalCatalog=" + http.baseUrl().toLatin1() + "\r\n");
    ini.close();
    testsupport::ScriptedPrompt prompt;
    Shoes::KodTG = QStringLiteral("lp");
    auto form = std::make_unique<BenchForm<Form>>();
    form->host.inn = [] { return QStringLiteral("7707083893"); };
    form->host.groupCaption = [f = form.get()] { return f->profile().groupCaption; };
    form->host.mainGeometry = [] { return QRect(); };
    form->host.token = [] { return QStringLiteral("bench-token"); };
    form->pause = [](int) {};
    form->FormShow();

    const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
    form->ModeNK = u"TK"_s;
    form->sgNK->setColCount(int(titles.size()));
    form->sgNK->setRowCount(kCards + 1);
    form->sgNK->setRows(0, titles);
    for (int r = 1; r <= kCards; ++r) {
        const QMap<int, QString> cells = card(wave, r);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            form->sgNK->setCells(it.key(), r, it.value());
    }
    // "Generate the missing GTINs?" and "Save the drafts of all cards?".
    prompt.expectAnswer(platform::ModalResult::OK);
    prompt.expectAnswer(platform::ModalResult::OK);

    QElapsedTimer watch;
    watch.start();
    form->sbDraftAllClick();
    const qint64 whole = watch.elapsed();

    // The run is only timed when it did the whole work: five portions, one feed of
    // every card, each row with a GTIN, no dialog left unanswered.
    const QList<QByteArray> feeds = catalogue.feeds();
    const auto sent = feeds.size() == 1 ? nlohmann::json::parse(feeds.first().toStdString(), nullptr, false)
                                        : nlohmann::json();
    int withGtin = 0;
    for (int r = 1; r < form->sgNK->RowCount(); ++r)
        withGtin += form->sgNK->Cells(14, r).isEmpty() ? 0 : 1;
    const bool whole_work = catalogue.generateQuantities() == QList<int>{100, 100, 100, 100, 100} &&
                            sent.is_array() && sent.size() == std::size_t(kCards) && withGtin == kCards &&
                            prompt.unexpected().isEmpty();
    if (!whole_work) {
        std::printf("  wave %d: the run did not do the whole work (portions %lld, feeds %lld, GTINs %d, "
                    "unanswered dialogs %lld)\n",
                    wave, static_cast<long long>(catalogue.generateQuantities().size()),
                    static_cast<long long>(feeds.size()), withGtin,
                    static_cast<long long>(prompt.unexpected().size()));
        return;
    }

    // The fake's time: every request of the run sent again as it was received.
    const QList<testsupport::RecordedRequest> asked = http.requests();
    watch.restart();
    for (const testsupport::RecordedRequest& a : asked) {
        NK_ALL::Request r;
        r.method = a.method;
        r.url = http.baseUrl() + a.path + (a.query.isEmpty() ? QString() : u"?"_s + a.query);
        r.body = a.body;
        r.token = QStringLiteral("bench-token");
        r.log = NK_ALL::LogRecord::None;
        NK_ALL::Send(r);
    }
    const qint64 fake = watch.elapsed();

    report(qPrintable(u"wave %1: %2 requests sent again to the fake alone"_s.arg(wave).arg(asked.size())),
           fake, "");
    report(qPrintable(u"wave %1: %2 cards checked, given GTINs, sent as one feed"_s.arg(wave).arg(kCards)),
           whole, "");
    report(qPrintable(u"wave %1: beyond the fake's time"_s.arg(wave)), whole - fake, " (target < 2000 ms)");
}

} // namespace

void runWaveFeedBench()
{
    std::printf("wavefeed\n");
    runWave<TNC_lp3v_frm>(3);
    runWave<TNC_lp4v_frm>(4);
}

} // namespace bench
