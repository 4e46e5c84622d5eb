#include "BenchHome.h"
#include "catalogue/core/NkCardList.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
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

// The clothing waves' forms against a fake catalogue that answers at once: a list of
// 25,000 cards of the wave's headings (a tenth of them of headings the wave does not
// mark) fetched in 25 pages, kept by the wave's TN VED filter and shown, then filtered
// by a status. The fake's own time is the same 25 pages asked for without the form.
namespace bench {

namespace {

// A wave's form with the controls the bench drives, as a user would.
template <class Form> class BenchForm : public Form
{
public:
    using TNkCardForm::cbStatOtbor;
    using TNkCardForm::cbStatusNK;
    using TNkCardForm::sgNK;
};

constexpr int kCards = 25000;

void report(const char* what, qint64 ms, const char* target)
{
    std::printf("  %-56s %8lld ms%s\n", what, static_cast<long long>(ms), target);
}

template <class Form> void runWave(const char* name)
{
    bench::TempHome home;
    testsupport::FakeHttpService http;
    testsupport::FakeCatalogue catalogue(http);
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
    form->cbStatusNK->setCurrentIndex(0);

    QStringList codes = form->profile().views.tnVedGroups;
    // One card in ten of headings the wave does not mark.
    const qsizetype own = codes.size();
    for (qsizetype i = 0; i < std::max<qsizetype>(1, own / 9); ++i)
        codes << QStringLiteral("62019%1").arg(i, 5, 10, QChar(u'0'));
    catalogue.setListed(testsupport::FakeCatalogue::goodsOfCodes(codes, kCards));

    // The fake's time: the pages alone.
    NkCardList::Query q;
    q.startDate = QDate(2020, 1, 1);
    q.stopDate = QDate::currentDate();
    q.startTime = QTime(0, 0, 0);
    q.stopTime = QTime(23, 59, 59);
    q.token = QStringLiteral("bench-token");
    QElapsedTimer watch;
    watch.start();
    for (int offset = 0; offset < kCards; offset += 1000)
        NkCardList::RequestProductList(Hosts::NationalCatalogue(), offset, q);
    const qint64 fake = watch.elapsed();
    report(qPrintable(QStringLiteral("%1: 25 pages asked of the fake alone").arg(QLatin1String(name))), fake,
           "");

    watch.restart();
    form->sbGetAllClick();
    const qint64 shown = watch.elapsed();
    report(qPrintable(QStringLiteral("%1: %2 cards fetched, kept and shown")
                          .arg(QLatin1String(name))
                          .arg(form->sgNK->RowCount() - 1)),
           shown, "");
    report(qPrintable(QStringLiteral("%1: beyond the fake's time").arg(QLatin1String(name))), shown - fake,
           " (target < 3000 ms)");

    form->cbStatOtbor->setCurrentIndex(form->cbStatOtbor->findText(QStringLiteral("Ожидает подписания")));
    watch.restart();
    form->cbStatOtborSelect();
    report(qPrintable(QStringLiteral("%1: status filter of the list").arg(QLatin1String(name))),
           watch.elapsed(), " (target < 300 ms)");
}

} // namespace

void runWaveListBench()
{
    std::printf("wavelist\n");
    runWave<TNC_lp3v_frm>("wave 3");
    runWave<TNC_lp4v_frm>("wave 4");
}

} // namespace bench
