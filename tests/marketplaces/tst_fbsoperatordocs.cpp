/*
 * Runs the marketplace window through its dealings with the marking operator, from listed postings
 * to signed documents and their reported results. A fake OZON and a fake code register share the
 * fake operator's HTTP service, so one request log covers all the traffic. A test binds codes to
 * postings in the OZON base, tells the register the state and owner of each code, then clicks a
 * button with the answers to the coming questions queued beforehand. What follows is read from the
 * grid, the message boxes, the tray notices and the documents the operator took. The date, the
 * default locale and the signing certificate are fixed in init(), because the expected texts and
 * document bytes depend on them.
 */
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsScan.h"
#include "marketplaces/FbsUnit.h"
#include "platform/StringGrid.h"
#include "support/FakeMarketplaces.h"
#include "support/RecordingTray.h"
#include "support/Screenshots.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using FbsUnit::Grid;
using FbsUnit::Marketplace;
using platform::ModalResult;
using testsupport::FakeOzon;

namespace {

// The seller's own number. It is set in the window, in the bindings and as owner of the codes that
// may be processed; a code owned by kOther has to be sorted out by the program.
const QString kInn = u"7707083893"_s;
const QString kOther = u"500100732259"_s;
// The group separator of GS1 codes, ASCII 29. It stands before each part of the tail, so the place
// where a code is split can be found.
const QChar kGs(29);

// The identification part of a code: 01 with 14 digits, then 21 with a serial of 13 characters.
// The number is padded to seven digits, so ki(1) ends in SERIAL0000001 and different n give
// different codes of equal length.
QString ki(int n)
{
    return u"0104601234567890"_s + u"21SERIAL%1"_s.arg(n, 7, 10, QLatin1Char('0'));
}
// The part that follows ki(), beginning with a separator. ki(n) + tail() is a full code as a
// scanner gives it; documents and register requests carry the first part alone.
QString tail()
{
    return QString(kGs) + u"91EE10"_s + kGs + u"92CRYPTOcryptoCRYPTO=="_s;
}

} // namespace

// The marketplace window's operator documents as the seller drives them: the OZON
// returns list with the operator's state of its codes and the return into
// circulation, the check and withdrawal of listed codes as distance sales, the
// result notices in the tray and the codes handed to the main window. The documents
// go to the fake operator, which verifies each signature over the document's bytes.
class TestFbsOperatorDocs : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    std::unique_ptr<FakeOzon> ozon;
    std::unique_ptr<testsupport::FakeCodeInfo> codes;
    std::unique_ptr<testsupport::RecordingTray> tray;

    // Opens the OZON cabinet the way a seller does. The base is put in place before the
    // marketplace is chosen, since choosing it opens the base, and the keys and the participant's
    // number are filled in before the cabinet box is ticked.
    void chooseOzonCabinet()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"OZON"_s));
        f->show();
        // Choosing an index and ticking a box from code do not emit the signals of a user's
        // action, so the handlers are called directly.
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        QVERIFY(FbsUnit::Unit.OzonBaseOpen);
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->INN_CZ->setText(kInn);
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
    }
    // Stores the binding of one code to one posting straight in the base, split by the program's
    // own SplitCode(). The window learns of it when it next fills its grid, so bind() has to come
    // before postingList() or the returns request.
    void bind(const QString& posting, const QString& code)
    {
        FbsUnit::MarketBase base(Marketplace::Ozon, FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
        const FbsUnit::CodeParts parts = FbsUnit::SplitCode(code);
        QVERIFY(base.upsertAll(u"oz_cz"_s, {{{u"zakaz"_s, posting},
                                             {u"qr_zakaz"_s, QString()},
                                             {u"dm_ki"_s, parts.ki},
                                             {u"dm_kiz"_s, parts.kiz},
                                             {u"inn"_s, kInn}}}));
    }
    // A list of postings as the posting lists leave it: number, price, shipment
    // deadline, and the bound codes joined from the base.
    void postingList(const QStringList& postings, const QStringList& prices)
    {
        f->ClearSgOzon();
        f->InitSgOzon();
        // Twenty columns, because the tail of a code is kept in the last one, column 19. Row 0 is
        // the header, hence one row more than there are postings.
        f->sgOzon->setColCount(20);
        f->sgOzon->setRowCount(int(postings.size()) + 1);
        for (int i = 0; i < postings.size(); ++i) {
            f->sgOzon->setCells(0, i + 1, QString::number(i + 1));
            f->sgOzon->setCells(1, i + 1, postings[i]);
            f->sgOzon->setCells(3, i + 1, prices[i]);
            // The day becomes the date of the sale's primary document, and the time is dropped:
            // 17.05.2024 10:20 is sent as 2024-05-17T00:00:00.000Z.
            f->sgOzon->setCells(4, i + 1, u"17.05.2024  10:20"_s);
        }
        // The codes are looked up for the postings already in the grid, so the rows are filled
        // first.
        f->FillKizFromOzonBase();
        // The mode tells the buttons which kind of list is in the grid. No list was requested
        // here, so it is set by hand.
        FbsUnit::Unit.GridMode = Grid::Zakaz;
        f->pVivod->show();
        f->pAction->show();
    }
    QList<testsupport::FakeOperator::TakenDocument> taken() const { return op->takenDocuments(); }
    // The bodies of the document submissions in order.
    QList<nlohmann::json> submissions() const
    {
        // Filters the operator's log, which also holds the traffic of OZON and the code register.
        // The path is compared without its query, so submissions for different product groups are
        // caught alike.
        QList<nlohmann::json> out;
        for (const auto& r : op->http().requests())
            if (r.path == u"/api/v3/true-api/lk/documents/create"_s)
                out << nlohmann::json::parse(r.body.toStdString());
        return out;
    }
    // The returns list of the fixture: its three postings, two bound to withdrawn codes
    // of the participant (two groups) and one to another owner's.
    void returnsListed()
    {
        // Opens the cabinet itself, so a test calls this alone. The codes are bound and their
        // states set before the click, because the one click fetches the returns, joins the codes
        // and asks the operator about them.
        chooseOzonCabinet();
        bind(u"0112233445-0001-1"_s, ki(1) + tail());
        bind(u"0112233445-0002-1"_s, ki(2) + tail());
        bind(u"0112233445-0003-1"_s, ki(3) + tail());
        codes->setCode(ki(1), u"RETIRED"_s, kInn, u"DISTANCE"_s, u"ООО Ромашка"_s, u"lp"_s);
        codes->setCode(ki(2), u"RETIRED"_s, kInn, u"DISTANCE"_s, u"ООО Ромашка"_s, u"shoes"_s);
        codes->setCode(ki(3), u"RETIRED"_s, kOther, u"DISTANCE"_s, u"ИП Иванов"_s, u"lp"_s);
        f->dtOzon_N->setDate(QDate(2024, 5, 1));
        f->dtOzon_E->setDate(QDate(2024, 5, 31));
        QTest::mouseClick(f->sbZakazVozvrat, Qt::LeftButton);
    }

private slots:
    void init()
    {
        QVERIFY(startSignedSession());
        // OZON is served by the operator's HTTP service, on paths of its own, so a single log
        // shows the order of all requests.
        ozon = std::make_unique<FakeOzon>(op->http());
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        createForms();
        // The token is issued before the code register is built, because the register is given it
        // at construction.
        Shoes::TokenCRPT = op->issueToken();
        codes = std::make_unique<testsupport::FakeCodeInfo>(op->http(), Shoes::TokenCRPT);
        tray = std::make_unique<testsupport::RecordingTray>();
        f = FbsForm;
        QVERIFY(f);
        // Fixes the program's idea of today. The withdrawal document carries it as its action
        // date, 2024-05-20, and is compared byte for byte.
        f->today = [] { return QDate(2024, 5, 20); };
        // Selects the certificate of the test signer by its thumbprint; without a match no
        // signature can be made.
        AppSettings::write(AppSettings::ThumbPrint, signer->thumbprint());
        Markirovka->INN_CZ->setText(kInn);
        // Prices are expected with a decimal comma, as in 1390,00.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanup()
    {
        // The default locale belongs to the whole process, so it is put back for whatever runs
        // next.
        QLocale::setDefault(QLocale::c());
        if (f)
            f->hide();
        tray.reset();
        endSignedSession();
        codes.reset();
        ozon.reset();
    }

    // "Возвраты": the answer's returns in reverse order, the bound codes, the
    // operator's state, the count that can go back and why the others cannot.
    void returnsList()
    {
        returnsListed();
        platform::StringGrid* g = f->sgOzon;
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::Vozvrat);
        QCOMPARE(g->RowCount(), 4);
        // The last return of the answer stands in row 1 and the first in row 3, below the header.
        QCOMPARE(g->Cells(1, 1), u"0112233445-0003-1"_s);
        QCOMPARE(g->Cells(1, 3), u"0112233445-0001-1"_s);
        QCOMPARE(g->Cells(2, 3), u"PL-42   Платье летнее"_s);
        QCOMPARE(g->Cells(3, 3), u"1390.00 RUB"_s);
        QCOMPARE(g->Cells(4, 3), u"Возврат (после вручения)"_s);
        QCOMPARE(g->Cells(4, 2), u"Отмена (до вручения)"_s);
        QCOMPARE(g->Cells(4, 1), u"Storno"_s);
        QCOMPARE(g->Cells(8, 3), u"17.05.2024  10:20"_s);
        QCOMPARE(g->Cells(9, 3), u"20.05.2024  12:00"_s);
        QVERIFY(g->Cells(9, 1).isEmpty()); // no final moment
        // The two halves of the bound code lie in separate columns, 7 and 19; joined again they
        // give the full code.
        QCOMPARE(g->Cells(7, 3), ki(1));
        QCOMPARE(g->Cells(19, 3), tail());
        QCOMPARE(g->ColWidths(19), -1);
        // The register's words are shown in Russian: RETIRED as ВЫБЫЛ and DISTANCE as
        // Дистанционная продажа.
        QCOMPARE(g->Cells(10, 3), u"ВЫБЫЛ"_s);
        QCOMPARE(g->Cells(11, 3), u"Дистанционная продажа"_s);
        QCOMPARE(g->Cells(12, 1), kOther);
        QCOMPARE(g->Cells(13, 2), u"shoes"_s);
        QCOMPARE(g->Cells(15, 3), u"31.01.2030"_s);
        QCOMPARE(g->Cells(10, 0), u"Статус КИЗ в ЧЗ"_s);
        // The list request of the period.
        const auto asked = op->http().requests();
        // The body is compared inside the loop, which would pass silently if no such request had
        // been made; the flag makes that case fail.
        bool listed = false;
        for (const auto& r : asked)
            if (r.path == u"/ozon/v1/returns/list"_s) {
                listed = true;
                // The period runs from the first second of the start day to the last second of the
                // end day. The comparison is of bytes, so the order of the members counts too.
                QCOMPARE(
                    r.body,
                    QByteArray(
                        R"({"filter":{"logistic_return_date":{"time_from":"2024-05-01T00:00:00Z",)"
                        R"("time_to":"2024-05-31T23:59:59Z"},"return_schema":"FBS"},"limit":500,"last_id":0})"));
            }
        QVERIFY(listed);
        QCOMPARE(f->pVozvrat->text(), u"ДОСТУПНО ДЛЯ ВОЗВРАТА В ОБОРОТ"_s);
        // Two of three: the codes of postings 0001 and 0002 belong to the participant, the third
        // has another owner and is the one reason listed further down.
        QCOMPARE(f->pVozvrat2->text(), u"2  КИЗ"_s);
        // isHidden() asks about the panel's own state. isVisible() would also depend on its
        // parents, and the orders tab is brought forward only below.
        QVERIFY(!f->pOptionVozvrat->isHidden());
        QVERIFY(!f->pKizVozvrat->isHidden());
        QVERIFY(!f->pAction->isHidden());
        // The orders tab, as the seller sees it after the list.
        f->pcOzon->setTabVisible(f->pcOzon->indexOf(f->tsZakaz), true);
        f->pcOzon->setCurrentWidget(f->tsZakaz);
        f->resize(1260, 760);
        testsupport::screenshot(f, u"fbs-returns.png"_s);
        QTest::mouseClick(f->sbKizVozvrat, Qt::LeftButton);
        QCOMPARE(prompt->lastText(), u"ПРИЧИНЫ, ПО КОТОРЫМ НЕЛЬЗЯ ВЕРНУТЬ КИЗ В ОБОРОТ\r\n\r\n"
                                     "1\t : Вы не являетесь владельцем КИЗ"_s);
    }

    // "Вернуть КИЗы в оборот": one signed LP_RETURN per group, byte for byte; the
    // report ten seconds later as tray notices, once.
    void returnIntoCirculation()
    {
        returnsListed();
        // Answers are queued before the click, since the boxes open and must be answered while the
        // click is still being handled.
        prompt->expectAnswer(ModalResult::OK); // sure?
        prompt->expectAnswer(ModalResult::OK); // the report?
        QTest::mouseClick(f->sbVozvrat, Qt::LeftButton);
        const auto docs = taken();
        // Codes of different product groups cannot share a document, so the lp code and the shoes
        // code go separately, in that order. The third code, of another owner, goes nowhere.
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs[0].group, u"lp"_s);
        QCOMPARE(docs[0].type, u"LP_RETURN"_s);
        QCOMPARE(
            docs[0].document,
            (u"{\"products_list\":[{\"ki\":\""_s + ki(1) +
             u"\",\"paid\":false}],\"return_type\":\"REMOTE_SALE_RETURN\",\"trade_participant_inn\":\"7707083893\"}"_s)
                .toUtf8());
        QCOMPARE(docs[1].group, u"shoes"_s);
        QVERIFY(docs[1].document.contains(ki(2).toUtf8()));
        const QList<nlohmann::json> sent = submissions();
        // The signature travels beside the document, not within it. It is checked by OpenSSL
        // against the very bytes the operator took, so re-encoding the document after signing
        // would fail here.
        QVERIFY(opensslVerifies(QByteArray::fromStdString(sent[0]["signature"].get<std::string>()),
                                docs[0].document));
        QCOMPARE(prompt->lastText(), u"В ГИС МТ создан 2 документ возврата в оборот\r\n"
                                     "Вы хотите узнать результат обработки документов?"_s);
        QCOMPARE(f->cbNamberDok->count(), 2);
        QVERIFY(f->tmrItogDok->isActive());
        QCOMPARE(f->tmrItogDok->interval(), 10000);
        // Calls the timer's handler directly, so the test need not wait the ten seconds.
        f->tmrItogDokTimer();
        QVERIFY(!f->tmrItogDok->isActive());
        // One notice for each document. The ids leave the box afterwards and the timer stops, so
        // the same result is not announced twice.
        QCOMPARE(tray->balloons().size(), 2);
        QCOMPARE(tray->lastBalloon().text, u"Документ возврата в оборот успешно обработан"_s);
        QCOMPARE(tray->lastBalloon().title, u"Textorian информация"_s);
        QCOMPARE(tray->lastBalloon().timeoutMs, 10000);
        QCOMPARE(f->cbNamberDok->count(), 0);
    }

    // A refused second document: the first one's id is kept, named with the error and
    // offered to the report; declining drops it.
    void failingSecondDocumentKeepsTheFirst()
    {
        returnsListed();
        // Takes the place of the operator's usual answer to a submission. The product group is
        // part of the query, which lets the handler accept the first document and refuse the
        // second.
        op->http().on(
            u"POST"_s, u"/api/v3/true-api/lk/documents/create"_s,
            [this](const testsupport::RecordedRequest& r) {
                if (r.query.contains(u"pg=shoes"_s))
                    return testsupport::FakeResponse::json({{"error_message", "Группа недоступна"}}, 403);
                // The accepted document is entered in the operator's list by hand, because this
                // handler bypasses the code that would have recorded it. The answer is the bare id
                // with status 201, not JSON.
                op->recordDocument({QByteArray("{}"), u"LP_RETURN"_s, u"lp"_s, u"doc-lp-1"_s});
                testsupport::FakeResponse ok;
                ok.status = 201;
                ok.body = "doc-lp-1";
                return ok;
            });
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        QTest::mouseClick(f->sbVozvrat, Qt::LeftButton);
        const QStringList texts = prompt->texts();
        // The error is the last text but one, so the list must hold two texts before it is
        // indexed; on failure the texts themselves are printed.
        QVERIFY2(texts.size() >= 2, qPrintable(texts.join(u" | "_s)));
        QCOMPARE(texts[texts.size() - 2], u"Ошибка! (403) Описание:  \r\nГруппа недоступна\r\n\r\n"
                                          "До ошибки созданы документы: doc-lp-1"_s);
        // The question about the report counts one document, the one that was accepted before the
        // error.
        QVERIFY(texts.last().startsWith(u"В ГИС МТ создан 1 документ возврата в оборот"_s));
        QCOMPARE(f->cbNamberDok->count(), 0);
        QVERIFY(!f->tmrItogDok->isActive());
    }

    // Without a certificate nothing goes out: the signing failure is told as such.
    void nothingUnsigned()
    {
        returnsListed();
        // A thumbprint other than the signer's, so signing fails while everything else is ready.
        // One answer is queued because the report is not offered when no document exists.
        AppSettings::write(AppSettings::ThumbPrint, u"00112233445566778899aabbccddeeff00112233"_s);
        prompt->expectAnswer(ModalResult::OK);
        QTest::mouseClick(f->sbVozvrat, Qt::LeftButton);
        QCOMPARE(prompt->lastText(),
                 u"Ошибка! Не удалось создать открепленную подпись для документа. Проверьте ЭЦП"_s);
        // Counts requests, not accepted documents, so an unsigned attempt refused by the operator
        // would be noticed as well.
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/true-api/lk/documents/create"_s), 0);
        QCOMPARE(f->cbNamberDok->count(), 0);
    }

    // "Проверить КИЗ в ЧЗ" on a list: reasons, the question, one LK_RECEIPT per group
    // of the owned codes in circulation, byte for byte; a place asked from the operator
    // when none is set.
    void distanceWithdrawal()
    {
        // Four postings cover the cases: P-1 and P-2 have own codes in circulation in two groups,
        // P-3 a code of another owner, and P-4 no code. That gives the counts 2, 1 and 1 of the
        // first message.
        chooseOzonCabinet();
        bind(u"P-1"_s, ki(1) + tail());
        bind(u"P-2"_s, ki(2) + tail());
        bind(u"P-3"_s, ki(3) + tail());
        codes->setCode(ki(1), u"INTRODUCED"_s, kInn, QString(), u"ООО Ромашка"_s, u"lp"_s);
        codes->setCode(ki(2), u"INTRODUCED"_s, kInn, QString(), u"ООО Ромашка"_s, u"shoes"_s);
        codes->setCode(ki(3), u"INTRODUCED"_s, kOther, QString(), u"ИП Иванов"_s, u"lp"_s);
        // The prices come in different spellings. The document wants hundredths without a
        // separator: 1390.00 becomes 139000, and 1 234,56 loses its blank and comma and becomes
        // 123456.
        postingList({u"P-1"_s, u"P-2"_s, u"P-3"_s, u"P-4"_s},
                    {u"1390.00  RUB"_s, u"1 234,56  RUB"_s, u"10  RUB"_s, u"5  RUB"_s});
        // With the place and its KPP chosen, the operator need not be asked for places, so just
        // two questions are answered below.
        f->acbFias->addItem(u"fias-0001"_s);
        f->acbFias->setCurrentIndex(0);
        f->acbKpp->addItem(u"770701001"_s);
        f->acbKpp->setCurrentIndex(0);
        prompt->expectAnswer(ModalResult::OK);     // withdraw?
        prompt->expectAnswer(ModalResult::Cancel); // no report
        QTest::mouseClick(f->cbVivod, Qt::LeftButton);
        const QStringList texts = prompt->texts();
        // The reasons and the question come in one box. The codes that cannot be withdrawn do not
        // stop the others.
        QCOMPARE(texts.first(), u"ПРИЧИНЫ, ПО КОТОРЫМ НЕЛЬЗЯ ВЫВЕСТИ КИЗ ИЗ ОБОРОТA\r\n\r\n"
                                "1\t : КИЗ не привязаны к заказу\r\n"
                                "1\t : Вы не являетесь владельцем КИЗ\r\n"
                                "2\t : КИЗ возможно вывести из оборота \r\n\r\nВЫВОДИМ ИЗ ОБОРОТА 2 КИЗ?"_s);
        const auto docs = taken();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs[0].type, u"LK_RECEIPT"_s);
        QCOMPARE(docs[0].group, u"lp"_s);
        QCOMPARE(
            QString::fromUtf8(docs[0].document),
            u"{\"inn\":\"7707083893\",\"action\":\"DISTANCE\",\"action_date\":\"2024-05-20\",\"fias_id\":"
            u"\"fias-0001\","
            "\"kpp\":\"770701001\",\"products\":[{\"cis\":\""_s +
                ki(1) +
                u"\",\"product_cost\":\"139000\",\"primary_document_type\":\"OTHER\",\"primary_document_"
                u"number\":\"P-1\","
                "\"primary_document_date\":\"2024-05-17T00:00:00.000Z\",\"primary_document_custom_name\":\"Заказ FBS OZON\"}]}"_s);
        QVERIFY(docs[1].document.contains("\"product_cost\":\"123456\""));
        // The check writes the operator's state back to the grid, so the seller sees it beside
        // each posting.
        QCOMPARE(f->sgOzon->Cells(10, 1), u"В ОБОРОТЕ"_s);
        QCOMPARE(texts.last(),
                 u"В ГИС МТ создан 2 документ вывода из оборота\r\nВы хотите узнать результат обработки?"_s);
        // No report was wanted, so the ids of the created documents are not kept.
        QCOMPARE(f->cbNamberDok->count(), 0);
    }

    // No place of activity set: the operator's places asked; none stops the
    // withdrawal, exactly one is offered, kept and used.
    void placeAskedWhenNoneIsSet()
    {
        chooseOzonCabinet();
        bind(u"P-1"_s, ki(1) + tail());
        codes->setCode(ki(1), u"INTRODUCED"_s, kInn);
        postingList({u"P-1"_s}, {u"1390.00  RUB"_s});
        // An empty list of places is a valid answer, and it differs from a failed request: the
        // seller is told to add a place, and no document is made.
        op->http().replyJson(u"GET"_s, u"/api/v3/true-api/mods/list"_s,
                             nlohmann::ordered_json{{"result", nlohmann::ordered_json::array()}});
        prompt->expectAnswer(ModalResult::OK); // withdraw?
        prompt->expectAnswer(ModalResult::OK); // ask the operator?
        QTest::mouseClick(f->cbVivod, Qt::LeftButton);
        QVERIFY(prompt->texts().contains(
            u"У Вас не заведены места осуществления деятельности в личном кабинете \"Честного знака\"\r\n"
            "Добавьте МОД по адресу отгрузки товара (ПВЗ или Ваш склад) и повторите вывод"_s));
        QCOMPARE(taken().size(), 0);

        // The second reply replaces the first for the same path, so the withdrawal can be repeated
        // in the same window with one place on offer.
        op->http().replyJson(
            u"GET"_s, u"/api/v3/true-api/mods/list"_s,
            nlohmann::ordered_json{
                {"result",
                 {{{"fiasId", "fias-77"}, {"address", "Москва, Тверская 1"}, {"kpp", "770701001"}}}}});
        // The texts of the first attempt are dropped, so the checks below cannot be met by them.
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);     // withdraw?
        prompt->expectAnswer(ModalResult::OK);     // ask the operator?
        prompt->expectAnswer(ModalResult::OK);     // this place?
        prompt->expectAnswer(ModalResult::Cancel); // no report
        QTest::mouseClick(f->cbVivod, Qt::LeftButton);
        QVERIFY(prompt->texts().contains(
            u"Получен МОД по адресу Москва, Тверская 1\r\nВыводим коды из оборота по этому МОД?"_s));
        // taken() counts from the start of the test; the first attempt added nothing, so this one
        // document comes from the second.
        QCOMPARE(taken().size(), 1);
        // The id and the KPP must come from the same place in the operator's answer.
        QVERIFY(taken()[0].document.contains("\"fias_id\":\"fias-77\",\"kpp\":\"770701001\""));
    }

    // Refusals of the check: no codes, no answer, an error answer.
    void checkRefusals()
    {
        chooseOzonCabinet();
        postingList({u"P-9"_s}, {u"1  RUB"_s});
        // Posting P-9 has no code yet, so the check stops with its message and returns false.
        QVERIFY(!f->CheckKizTrueApi());
        QCOMPARE(prompt->lastText(), u"В таблице не указаны КИЗ. Проверять нечего"_s);
        bind(u"P-9"_s, ki(9) + tail());
        // The list is built again because the codes are joined to the postings at that moment; a
        // binding stored later would not show in the grid.
        postingList({u"P-9"_s}, {u"1  RUB"_s});
        // One error for the whole request, here an expired token: its text is shown with the
        // status.
        op->http().replyJson(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                             nlohmann::ordered_json{{"error_message", "Токен устарел"}}, 401);
        QVERIFY(!f->CheckKizTrueApi());
        QCOMPARE(prompt->lastText(), u"Ошибка (401): Токен устарел"_s);
        // Here the answer is an array with an error for each code, under status 400. The message
        // names the code, so the seller can find it in the list.
        op->http().replyJson(
            u"POST"_s, u"/api/v3/true-api/cises/info"_s,
            nlohmann::ordered_json::array(
                {{{"cisInfo", {{"requestedCis", ki(9).toStdString()}}}, {"errorMessage", "Код не найден"}}}),
            400);
        QVERIFY(!f->CheckKizTrueApi());
        QCOMPARE(prompt->lastText(),
                 u"Запрос обработан с ошибками: \r\nКИЗ "_s + ki(9) + u", Ошибка: Код не найден\r\n"_s);
        QCOMPARE(taken().size(), 0);
    }

    // "Работа с КИЗ": the codes with their prices into the main grid, the withdrawal
    // tab with the distance sale; from the returns list the return tab.
    void handOverToTheMainWindow()
    {
        chooseOzonCabinet();
        bind(u"P-1"_s, ki(1) + tail());
        bind(u"P-2"_s, ki(2) + tail());
        // P-3 has no code and is not handed over, so the main grid gets two rows for three
        // postings.
        postingList({u"P-1"_s, u"P-2"_s, u"P-3"_s}, {u"1390.00  RUB"_s, u"12.5  RUB"_s, u"7  RUB"_s});
        QTest::mouseClick(f->sbKizMain, Qt::LeftButton);
        platform::StringGrid* grid = Markirovka->sgKod;
        QCOMPARE(grid->RowCount(), 2);
        // The main grid has no header row of its own: codes start at row 0, and the headings stand
        // in sgKodZ. Code and tail again go to separate columns.
        QCOMPARE(grid->Cells(1, 0), ki(1));
        QCOMPARE(grid->Cells(2, 0), tail());
        // Prices lose the currency and get a decimal comma and two digits: 12.5  RUB becomes
        // 12,50.
        QCOMPARE(grid->Cells(4, 0), u"1390,00"_s);
        QCOMPARE(grid->Cells(4, 1), u"12,50"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(4, 0), u"Цена"_s);
        QVERIFY(Markirovka->ckbTabPrice->isChecked());
        QCOMPARE(Markirovka->cbPriceKol->currentIndex(), 4);
        QCOMPARE(Markirovka->pages->currentWidget(), Markirovka->tsReceipt);
        QCOMPARE(Markirovka->cbPrichina->currentText(), u"Дистанционная продажа"_s);
        // The marketplace window hides itself so that the main window is in front with the codes.
        QVERIFY(!f->isVisible());

        // Shows the hidden window again and replaces the postings with the returns. The kind of
        // list in the grid then decides which tab of the main window is opened.
        returnsListed();
        QTest::mouseClick(f->sbKizMain, Qt::LeftButton);
        // Three rows, not five: the codes handed over earlier are replaced. The code of another
        // owner is included, since nothing is filtered by owner here.
        QCOMPARE(Markirovka->sgKod->RowCount(), 3);
        QCOMPARE(Markirovka->pages->currentWidget(), Markirovka->tsReturn);
        QCOMPARE(Markirovka->cbTipDokReturn->currentIndex(), 1);
        QVERIFY(!Markirovka->cbCostRet->isChecked());
    }

    // The report: no answer keeps the ids and tells; a document still in progress gives
    // no notice.
    void reportWithoutAnswer()
    {
        chooseOzonCabinet();
        f->cbNamberDok->addItems({u"doc-1"_s, u"doc-2"_s});
        // The path is a pattern, so the one reply serves both ids.
        op->http().replyJson(u"GET"_s, u"/api/v4/true-api/doc/[^/]*/info"_s,
                             nlohmann::ordered_json::array({{{"status", "IN_PROGRESS"}}}));
        // The timer is started by hand to show that its handler stops it, as after a real
        // submission.
        f->tmrItogDok->start();
        f->tmrItogDokTimer();
        QVERIFY(!f->tmrItogDok->isActive());
        QCOMPARE(tray->balloons().size(), 0);
        // An answer was received, so the ids are dropped even though the documents are still in
        // progress; they are not asked about again.
        QCOMPARE(f->cbNamberDok->count(), 0);
        f->cbNamberDok->addItems({u"doc-1"_s, u"doc-2"_s});
        // The host now points to a local port where no server is expected, which gives a refused
        // connection instead of an error answer.
        AppSettings::write(AppSettings::HostTrueApi, u"http://127.0.0.1:9"_s);
        f->tmrItogDokTimer();
        QCOMPARE(prompt->lastText(), u"Не удалось получить результат обработки документа возврата\r\n"
                                     "Сервер Честного знака не доступен или отсутствует интернет"_s);
        // Without an answer the results are still unknown, so both ids stay for a later attempt.
        QCOMPARE(f->cbNamberDok->count(), 2);
    }
};

// Runs each private slot between its own init() and cleanup(), so the tests do not depend on their
// order.
TEXTORIAN_TEST_MAIN(TestFbsOperatorDocs)
#include "tst_fbsoperatordocs.moc"
