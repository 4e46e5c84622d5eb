#include "CardFormHost.h"
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/gadgets/NC_gadgets_frm.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/tires/NC_tires_frm.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "common/ExchangeLog.h"
#include "operator/Signing.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <optional>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

std::unique_ptr<TNkCardForm> newForm(const QString& group)
{
    if (group == "perfumery"_L1)
        return std::make_unique<TNC_perfum_frm>();
    if (group == "softdrinks"_L1)
        return std::make_unique<TNC_softdrinks_frm>();
    if (group == "bio"_L1)
        return std::make_unique<TNC_bio_frm>();
    if (group == "antiseptic"_L1)
        return std::make_unique<TNC_antiseptic_frm>();
    if (group == "chemistry"_L1)
        return std::make_unique<TNC_chemistry_frm>();
    if (group == "tires"_L1)
        return std::make_unique<TNC_tires_frm>();
    if (group == "bicycle"_L1)
        return std::make_unique<TNC_bicycle_frm>();
    if (group == "wheelchairs"_L1)
        return std::make_unique<TNC_wheelchairs_frm>();
    if (group == "toys"_L1)
        return std::make_unique<TNC_toys_frm>();
    if (group == "autofluids"_L1)
        return std::make_unique<TNC_autofluids_frm>();
    if (group == "radio"_L1)
        return std::make_unique<TNC_radio_frm>();
    if (group == "gadgets"_L1)
        return std::make_unique<TNC_gadgets_frm>();
    return std::make_unique<TNC_lp_frm>();
}

// A heading each group lists.
QString codeOf(const QString& group)
{
    if (group == "softdrinks"_L1)
        return u"2009711000"_s;
    if (group == "bio"_L1)
        return u"1204009000"_s;
    if (group == "antiseptic"_L1)
        return u"3808941000"_s;
    if (group == "chemistry"_L1)
        return u"3305100000"_s;
    if (group == "tires"_L1)
        return u"4011100003"_s;
    if (group == "bicycle"_L1)
        return u"8712003000"_s;
    if (group == "wheelchairs"_L1)
        return u"9021100000"_s;
    if (group == "toys"_L1)
        return u"9503001009"_s;
    if (group == "autofluids"_L1)
        return u"3403191000"_s;
    if (group == "radio"_L1)
        return u"9405110001"_s;
    if (group == "gadgets"_L1)
        return u"8471300000"_s;
    return group == "perfumery"_L1 ? u"3303001000"_s : u"4203300000"_s;
}

} // namespace

// The differences between the groups' card forms that their profiles say, one row per
// group: status texts, colours, search case, the list's pages, questions and texts,
// the settings' dates and standard, the text of no answer and the entities' case.
class TestCardGroups : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

    std::unique_ptr<TNkCardForm> makeForm(const QString& group)
    {
        auto form = newForm(group);
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        return form;
    }
    static void addGroups()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("lp") << u"lp"_s;
        QTest::newRow("perfumery") << u"perfumery"_s;
    }
    std::vector<json> goods(const QString& group, const QStringList& statuses)
    {
        std::vector<json> out;
        for (int i = 0; i < statuses.size(); ++i)
            out.push_back(FakeCatalogue::listedGood(u"046000000%1"_s.arg(10000 + i), u"Духи №%1"_s.arg(i + 1),
                                                    statuses.at(i), statuses.at(i).split(u','), 100 + i,
                                                    codeOf(group)));
        return out;
    }
    QStringList offsets() const
    {
        QStringList out;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                out << r.param(u"offset"_s);
        return out;
    }
    QString stored(const QString& key) const
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }

private slots:
    void init()
    {
        startSession();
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

    void statusTexts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("lp two") << u"lp"_s << u"[\"draft\",\"errors\"]"_s << u"Черновик, Требует изменений"_s;
        QTest::newRow("perfumery two: the first")
            << u"perfumery"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("lp none") << u"lp"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("perfumery none") << u"perfumery"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("perfumery archived") << u"perfumery"_s << u"archived"_s << u"В архиве"_s;
        QTest::newRow("softdrinks two: errors first")
            << u"softdrinks"_s << u"[\"notsigned\",\"errors\"]"_s << u"Требует изменений"_s;
        QTest::newRow("softdrinks none") << u"softdrinks"_s << QString() << u"Неизвестный статус"_s;
        QTest::newRow("tires two: the first")
            << u"tires"_s << u"[\"notsigned\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("tires archived") << u"tires"_s << u"archived"_s << u"В архиве"_s;
        QTest::newRow("wheelchairs two: errors first")
            << u"wheelchairs"_s << u"[\"notsigned\",\"errors\"]"_s << u"Требует изменений"_s;
        QTest::newRow("wheelchairs none") << u"wheelchairs"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("toys published and archived")
            << u"toys"_s << u"[\"archived\",\"published\"]"_s << u"Опубликована, В архиве"_s;
        QTest::newRow("autofluids draft and notsigned")
            << u"autofluids"_s << u"[\"notsigned\",\"draft\"]"_s << u"Черновик, Ожидает подписания"_s;
        QTest::newRow("autofluids none") << u"autofluids"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("bio two: the first") << u"bio"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("bio none") << u"bio"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("antiseptic two: the first")
            << u"antiseptic"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("chemistry two: all joined")
            << u"chemistry"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик, Требует изменений"_s;
        QTest::newRow("chemistry none") << u"chemistry"_s << u"lost"_s << u"Неизвестный статус"_s;
    }
    void statusTexts()
    {
        QFETCH(QString, group);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(makeForm(group)->CardStatusesText(status), text);
    }

    // The list: a card that needs changes shows the moderation panel where the group
    // says so, the rows take their colours, and the search minds the letter case.
    // "Подписать все карточки": the clothing form first shows the waiting rows through
    // the status filter and fetches the attributes after the last packet; the tyre and
    // bicycle forms leave the list as it is and fetch nothing. Each signs exactly the
    // two waiting cards.
    void signingAll_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("filtersAndFetches");
        QTest::newRow("lp") << u"lp"_s << true;
        QTest::newRow("tires") << u"tires"_s << false;
        QTest::newRow("bicycle") << u"bicycle"_s << false;
        QTest::newRow("radio") << u"radio"_s << true;
        QTest::newRow("gadgets") << u"gadgets"_s << true;
    }
    void signingAll()
    {
        QFETCH(QString, group);
        QFETCH(bool, filtersAndFetches);
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        auto form = makeForm(group);
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        form->pause = [](int) {};
        catalogue->setListed(goods(group, {u"notsigned"_s, u"published"_s, u"notsigned"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        prompt->clearRecord();
        form->sbSignAllClick();
        QCOMPARE(catalogue->uploads().size(), 1);
        QCOMPARE(json::parse(catalogue->uploads().first().toStdString()).size(), size_t(2));
        QCOMPARE(catalogue->signaturesVerified(), 2);
        QCOMPARE(form->cbStatOtbor->currentText(),
                 filtersAndFetches ? u"Ожидает подписания"_s : u"Любой статус"_s);
        bool fetched = false;
        for (const testsupport::RecordedRequest& r : http->requests())
            fetched = fetched || r.path == "/v3/feed-product"_L1;
        QCOMPARE(fetched, filtersAndFetches);
        if (!filtersAndFetches)
            QCOMPARE(form->sgNK->RowCount(), 4);
    }

    // The exchange log of signing in the four forms that share one frame: which record
    // each request leaves — the packet's document request, its upload, and one card's
    // document request ("" for none; "answer" for the answer's records alone).
    void signingLogRecords_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("one");
        const QString afterHeaders = u"Headers: .*\r\n\r\n[\\[{]"_s;
        const QString document = u"Document[\\[{]"_s;
        const QString documentColon = u"Document: \\{"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << afterHeaders << afterHeaders << u"answer"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << afterHeaders << afterHeaders << u"answer"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << document << document << QString();
        QTest::newRow("bio") << u"bio"_s << afterHeaders << QString() << documentColon;
    }
    void signingLogRecords()
    {
        QFETCH(QString, group);
        QFETCH(QString, documents);
        QFETCH(QString, upload);
        QFETCH(QString, one);
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        auto form = makeForm(group);
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        form->pause = [](int) {};
        catalogue->setListed(goods(group, {u"notsigned"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        // One request's records: its request record (or "answer" when only answer
        // records name nothing before them), read from the log written during `act`.
        const auto records = [&](const std::function<void()>& act) {
            QFile::remove(home->file(u"GridLog.txt"_s));
            SUZ_Unit::setLogEnabled(true);
            act();
            SUZ_Unit::setLogEnabled(false);
            return platform::fromCp1251(home->read(u"GridLog.txt"_s));
        };
        const auto requestRecord = [](const QString& log, const QString& path) {
            const qsizetype at = log.indexOf(u" --> Method: POST\r\nRequest: "_s);
            for (qsizetype i = at; i >= 0; i = log.indexOf(u" --> "_s, i + 1)) {
                const qsizetype end = log.indexOf(u"\r\n================================="_s, i);
                const QString record = log.mid(i, end - i);
                if (record.section(u"\r\n"_s, 1, 1).contains(path))
                    return record;
            }
            return QString();
        };
        const auto holds = [](const QString& record, const QString& pattern) {
            return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)
                .match(record)
                .hasMatch();
        };

        form->sgNK->setRow(1);
        const QString oneLog = records([&] { form->N4Click(); });
        QCOMPARE(catalogue->signaturesVerified(), 1);
        const QString oneRecord = requestRecord(oneLog, u"/v3/feed-product-document"_s);
        if (one.isEmpty() || one == "answer"_L1)
            QVERIFY2(oneRecord.isEmpty(), qPrintable(oneLog));
        else
            QVERIFY2(holds(oneRecord, one), qPrintable(oneRecord));
        // The document answer's records, where the group logs that exchange at all.
        QCOMPARE(QRegularExpression(u" <-- \\{\"result\":[^\r]*\"xmls\""_s).match(oneLog).hasMatch(),
                 !one.isEmpty());

        const QString allLog = records([&] { form->sbSignAllClick(); });
        QCOMPARE(catalogue->signaturesVerified(), 2);
        const QString documentsRecord = requestRecord(allLog, u"/v3/feed-product-document"_s);
        QVERIFY2(holds(documentsRecord, documents), qPrintable(allLog));
        const QString uploadRecord = requestRecord(allLog, u"/v3/feed-product-sign-pkcs"_s);
        if (upload.isEmpty())
            QVERIFY2(uploadRecord.isEmpty(), qPrintable(uploadRecord));
        else
            QVERIFY2(holds(uploadRecord, upload), qPrintable(allLog));
    }

    void listPanelsColoursAndSearch_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("moderate");
        QTest::addColumn<int>("found"); // the row "духи" finds, -1 none
        QTest::newRow("lp") << u"lp"_s << false << 1;
        QTest::newRow("perfumery") << u"perfumery"_s << true << -1;
        QTest::newRow("softdrinks") << u"softdrinks"_s << true << -1;
        QTest::newRow("tires") << u"tires"_s << true << -1;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << true << -1;
        QTest::newRow("toys") << u"toys"_s << false << 1;
        QTest::newRow("autofluids") << u"autofluids"_s << true << -1;
        QTest::newRow("bio") << u"bio"_s << true << 1;
        QTest::newRow("antiseptic") << u"antiseptic"_s << true << -1;
        QTest::newRow("chemistry") << u"chemistry"_s << true << -1;
    }
    void listPanelsColoursAndSearch()
    {
        QFETCH(QString, group);
        QFETCH(bool, moderate);
        QFETCH(int, found);
        auto form = makeForm(group);
        catalogue->setListed(goods(group, {u"errors"_s, u"published"_s, u"moderation"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        QCOMPARE(form->pModerat->isVisibleTo(form.get()), moderate);
        const auto back = [&](int row) {
            return form->sgNK->gridModel()
                ->data(form->sgNK->gridModel()->index(row - 1, 2), Qt::BackgroundRole)
                .value<QColor>();
        };
        QCOMPARE(back(1), QColor(0xFF, 0, 0));
        QCOMPARE(back(3), QColor(0xFF, 0xDD, 0xDD));
        form->edSearch->setText(u"духи"_s);
        form->sgNK->setRow(3);
        form->sbSearchClick();
        QCOMPARE(form->SearchRow, found < 0 ? 0 : found + 1);
    }

    // Pages of the list: 1000 cards take one request, 2000 three; perfumery asks first
    // and, told no, shows the first page alone.
    void listPages_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("allPages"); // perfumery's answer
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("texts");
        const QStringList one{u"0"_s};
        const QStringList three{u"0"_s, u"1000"_s, u"2000"_s};
        const QString question =
            u"ВНИМАНИЕ!!!\r\nУ Вас более 1 000 карточек в статусе Любой статус ( Всего: 2000 )"
            u"\r\nВы уверены что хотите увидеть их все?"_s;
        QTest::newRow("lp 1000") << u"lp"_s << 1000 << true << one << QStringList();
        QTest::newRow("lp 2000") << u"lp"_s << 2000 << true << three << QStringList();
        QTest::newRow("tires 2000") << u"tires"_s << 2000 << true << three << QStringList();
        QTest::newRow("perfumery 1000") << u"perfumery"_s << 1000 << true << one << QStringList();
        QTest::newRow("perfumery 2000") << u"perfumery"_s << 2000 << true << three << QStringList{question};
        QTest::newRow("perfumery 2000, no")
            << u"perfumery"_s << 2000 << false << one
            << QStringList{question, u"В таблице будут видимы только 1000 карточек"_s};
        QTest::newRow("softdrinks 1000") << u"softdrinks"_s << 1000 << true << one << QStringList();
        QTest::newRow("softdrinks 2000") << u"softdrinks"_s << 2000 << true << three << QStringList();
        QTest::newRow("wheelchairs 1000") << u"wheelchairs"_s << 1000 << true << one << QStringList();
        QTest::newRow("wheelchairs 2000") << u"wheelchairs"_s << 2000 << true << three << QStringList();
        // Toys ask further pages only beyond 1000 cards; fluids ask total div 1000 more,
        // an empty page after exactly 1000 included.
        const QStringList two{u"0"_s, u"1000"_s};
        QTest::newRow("toys 1000") << u"toys"_s << 1000 << true << one << QStringList();
        QTest::newRow("toys 1500") << u"toys"_s << 1500 << true << two << QStringList();
        QTest::newRow("toys 2000") << u"toys"_s << 2000 << true << three << QStringList();
        QTest::newRow("autofluids 1000") << u"autofluids"_s << 1000 << true << two << QStringList();
        QTest::newRow("autofluids 1500") << u"autofluids"_s << 1500 << true << two << QStringList();
        QTest::newRow("autofluids 2000") << u"autofluids"_s << 2000 << true << three << QStringList();
        QTest::newRow("antiseptic 1000") << u"antiseptic"_s << 1000 << true << one << QStringList();
        QTest::newRow("antiseptic 2000") << u"antiseptic"_s << 2000 << true << three << QStringList();
        QTest::newRow("chemistry 2000") << u"chemistry"_s << 2000 << true << three << QStringList();
        QTest::newRow("bio 2000") << u"bio"_s << 2000 << true << three << QStringList();
    }
    void listPages()
    {
        QFETCH(QString, group);
        QFETCH(int, total);
        QFETCH(bool, allPages);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, texts);
        auto form = makeForm(group);
        std::vector<json> all;
        for (int i = 0; i < total; ++i)
            all.push_back(FakeCatalogue::listedGood(u"0460%1"_s.arg(1000000000 + i), u"Карточка"_s,
                                                    u"draft"_s, {u"draft"_s}, i + 1, codeOf(group)));
        catalogue->setListed(std::move(all));
        if (!texts.isEmpty())
            prompt->expectAnswer(allPages ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(offsets(), asked);
        QCOMPARE(prompt->texts(), texts);
        QCOMPARE(form->sgNK->RowCount(), (allPages ? total : 1000) + 1);
    }

    // Antiseptics keep their list button disabled while the list loads, at every exit
    // enabled again; the others leave it active.
    void listButtonWhileLoading_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("enabledDuring");
        QTest::newRow("antiseptic") << u"antiseptic"_s << 200 << false;
        QTest::newRow("antiseptic refused") << u"antiseptic"_s << 500 << false;
        QTest::newRow("perfumery") << u"perfumery"_s << 200 << true;
    }
    void listButtonWhileLoading()
    {
        QFETCH(QString, group);
        QFETCH(int, code);
        QFETCH(bool, enabledDuring);
        auto form = makeForm(group);
        catalogue->setListed({FakeCatalogue::listedGood(u"04601000000001"_s, u"Карточка"_s, u"draft"_s,
                                                        {u"draft"_s}, 1, codeOf(group))});
        if (code != 200)
            catalogue->failList(code);
        std::optional<bool> during;
        QTimer::singleShot(0, form.get(), [&] { during = form->sbGetAll->isEnabled(); });
        form->sbGetAllClick();
        QCOMPARE(during, std::optional<bool>(enabledDuring));
        QVERIFY(form->sbGetAll->isEnabled());
    }

    // Perfumery keeps a first page's card whose code holds its heading anywhere, and
    // says which cards it lacks in words of its own.
    void listKeepsAndTells_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("none");
        QTest::newRow("lp") << u"lp"_s << QStringList{u"04600000000003"_s}
                            << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << QStringList{u"04600000000001"_s, u"04600000000002"_s}
                                   << u"У Вас нет черновиков и карточек в статусе: Любой статус"_s;
        QTest::newRow("tires") << u"tires"_s << QStringList{u"04600000000004"_s}
                               << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("toys") << u"toys"_s << QStringList{u"04600000000005"_s}
                              << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("autofluids") << u"autofluids"_s << QStringList{u"04600000000006"_s}
                                    << u"У Вас нет карточек в статусе: Любой статус"_s;
    }
    void listKeepsAndTells()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, kept);
        QFETCH(QString, none);
        auto form = makeForm(group);
        const QStringList codes{u"3303001000"_s, u"9933030000"_s, u"4203300000"_s, u"4011100003"_s,
                                u"9503001009"_s, u"3403191000"_s, u"8471300000"_s};
        std::vector<json> listed;
        for (int i = 0; i < codes.size(); ++i)
            listed.push_back(FakeCatalogue::listedGood(u"0460000000000%1"_s.arg(i + 1), u"Карточка"_s,
                                                       u"draft"_s, {u"draft"_s}, i + 1, codes.at(i)));
        catalogue->setListed(std::move(listed));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QStringList gtins;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            gtins << form->sgNK->Cells(1, r);
        QCOMPARE(gtins, kept);
        catalogue->setListed({});
        form->sbGetAllClick();
        QCOMPARE(prompt->lastText(), none);
    }

    // A working table, even an empty one, is asked about before a list replaces it in
    // perfumery; clothing asks only for a table with rows.
    void askBeforeAList_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("asks");
        QTest::newRow("lp") << u"lp"_s << false;
        QTest::newRow("perfumery") << u"perfumery"_s << true;
        QTest::newRow("softdrinks") << u"softdrinks"_s << true;
        QTest::newRow("tires") << u"tires"_s << false;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << false;
        QTest::newRow("toys") << u"toys"_s << false;
        QTest::newRow("autofluids") << u"autofluids"_s << true;
        QTest::newRow("antiseptic") << u"antiseptic"_s << false;
        QTest::newRow("chemistry") << u"chemistry"_s << false;
        QTest::newRow("bio") << u"bio"_s << false;
    }
    void askBeforeAList()
    {
        QFETCH(QString, group);
        QFETCH(bool, asks);
        auto form = makeForm(group);
        form->ModeNK = u"TK"_s;
        catalogue->setListed({});
        if (asks)
            prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbGetAllClick();
        QCOMPARE(offsets().isEmpty(), asks);
    }

    // The settings: the standard settings of clothing ask and save; perfumery's ask
    // nothing and blank the window and the key, which is then no longer used.
    void standardSettings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("key");
        QTest::newRow("lp") << u"lp"_s << true << u"01.01.2020"_s << QString();
        QTest::newRow("perfumery") << u"perfumery"_s << false << QString() << QString();
        QTest::newRow("softdrinks") << u"softdrinks"_s << false << QString() << QString();
        QTest::newRow("tires") << u"tires"_s << true << u"01.01.2020"_s << QString();
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << true << u"01.01.2020"_s << QString();
        QTest::newRow("toys") << u"toys"_s << true << u"01.09.2024"_s << QString();
        QTest::newRow("autofluids") << u"autofluids"_s << false << QString() << QString();
        // Antiseptics and supplements never write a blank key: the stored one stays.
        QTest::newRow("antiseptic") << u"antiseptic"_s << false << u"01.09.2024"_s << u"key-42"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << true << u"01.09.2024"_s << QString();
        QTest::newRow("bio") << u"bio"_s << false << u"01.09.2023"_s << u"key-42"_s;
    }
    void standardSettings()
    {
        QFETCH(QString, group);
        QFETCH(bool, asks);
        QFETCH(QString, start);
        QFETCH(QString, key);
        {
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            ini.WriteString(kInn, u"apikeyGS"_s, u"key-42"_s);
            ini.WriteString(kInn, u"dateStartGS"_s, u"15.03.2023"_s);
        }
        auto form = makeForm(group);
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        QCOMPARE(form->dtpStartGS->date(), QDate(2023, 3, 15));
        form->sbSettingsGSClick();
        if (asks)
            prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->texts().size(), asks ? 1 : 0);
        QCOMPARE(stored(u"dateStartGS"_s), start);
        QCOMPARE(stored(u"apikeyGS"_s), key);
        QVERIFY(form->ApiKeyGS.isEmpty());
        // A standard start stored is shown again; a blank one gives the first day of marking.
        const QDate shown = start.isEmpty() ? QDate(2020, 1, 1) : QDate::fromString(start, u"dd.MM.yyyy"_s);
        QCOMPARE(form->dtpStartGS->date(), shown);
        form->FormActivate();
        QCOMPARE(form->dtpStartGS->date(), shown);
    }

    void noAnswerText_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::newRow("lp") << u"lp"_s << NkCardKit::HttpResultText(NkProfile::Profile{}, 0);
        QTest::newRow("perfumery") << u"perfumery"_s
                                   << u"Сервер Национального Каталога не доступен. Попробуйте позже"_s;
        QTest::newRow("softdrinks") << u"softdrinks"_s
                                    << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s
                                     << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("toys") << u"toys"_s << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("autofluids") << u"autofluids"_s
                                    << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s
                                    << u"Сервер Национального Каталога не доступен. Попробуйте позже"_s;
        QTest::newRow("chemistry") << u"chemistry"_s
                                   << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("bio") << u"bio"_s << u"Запрос не отправлен. Проверьте доступность интернета"_s;
    }
    void noAnswerText()
    {
        QFETCH(QString, group);
        QFETCH(QString, text);
        QCOMPARE(makeForm(group)->HttpResultText(0), text);
        QCOMPARE(makeForm(group)->HttpResultText(418), u"Не известная ошибка"_s);
    }

    // Entities come back whatever their case where the group says so; an escaped
    // ampersand before "quot;" ends as a quote, as the replacements' order gives.
    void entities_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lp") << u"lp"_s << u"A &AMP; B \"x\" <y>"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("bio") << u"bio"_s << u"A & B \"x\" <y>"_s;
    }
    void entities()
    {
        QFETCH(QString, group);
        QFETCH(QString, shown);
        auto form = makeForm(group);
        const Qt::CaseSensitivity cs =
            form->profile().switches.unescapeNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        QCOMPARE(NkCardKit::XmlUnescape(u"A &AMP; B &amp;quot;x&amp;quot; &lt;y&GT;"_s, cs),
                 group == "lp"_L1 ? u"A &AMP; B \"x\" <y&GT;"_s : shown);
    }

    // The title-click sort's key compared whole as windows-1251 bytes: a key that
    // another continues with a digit sorts after it, one continued with a letter before.
    void sortKey_data()
    {
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("cell, then row") << false << QStringList{u"ab"_s, u"ab1"_s, u"abc"_s};
        QTest::newRow("joined key") << true << QStringList{u"ab1"_s, u"ab"_s, u"abc"_s};
    }
    void sortKey()
    {
        QFETCH(bool, joined);
        QFETCH(QStringList, order);
        platform::StringGrid grid;
        grid.setColCount(2);
        grid.setRowCount(4);
        grid.setRows(0, {u"№"_s, u"Ключ"_s});
        grid.setRows(1, {u"1"_s, u"abc"_s});
        grid.setRows(2, {u"2"_s, u"ab"_s});
        grid.setRows(3, {u"3"_s, u"ab1"_s});
        NkCardKit::SortGridByColumn(grid, 1, joined);
        QCOMPARE((QStringList{grid.Cells(1, 1), grid.Cells(1, 2), grid.Cells(1, 3)}), order);
        QCOMPARE(grid.Rows(0), (QStringList{u"№"_s, u"Ключ"_s}));
    }
};

TEXTORIAN_TEST_MAIN(TestCardGroups)
#include "tst_cardgroups.moc"
