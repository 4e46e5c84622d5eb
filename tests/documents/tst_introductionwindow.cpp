#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "documents/DocumentWindowFixture.h"
#include "documents/DocumentsSettings.h"
#include "operator/SUZ_Form.h"
#include "platform/AtomicFile.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/Bounded.h"
#include "support/FakeCatalogue.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <cerrno>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

const QString kInn = u"7707083893"_s;
const QString kDress = u"0104601234567890215dress01"_s; // a card with a certificate
const QString kDress2 = u"0104601234567890215dress02"_s;
const QString kSet = u"0104602222222226215set0001"_s;  // a set
const QString kNone = u"0104609999999993215none001"_s; // no card in the catalogue

using testsupport::screenshot;

} // namespace

// The tab "Ввод в оборот" in the program: documents signed and taken by the fake
// operator, the checks pointing at their fields, the permit documents from the fake
// catalogue's cards, the settings of the tab and the introduction file.
class TestIntroductionWindow : public QObject, protected testsupport::DocumentWindowFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> nk;
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;

    void start(const QString& group = u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s)
    {
        signIn(kInn, group);
        m->PageControl1->setCurrentWidget(m->tsIntroduse);
        prompt->clearRecord();
    }
    void kind(const QString& text)
    {
        choose(m->cbVvodVid, text);
        m->cbVvodVidChange();
    }
    // The operator's status of each code: the set code is a set.
    void statusesWithSet()
    {
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s, [](const testsupport::RecordedRequest& r) {
            json answer = json::array();
            for (const auto& c : json::parse(r.body.toStdString())) {
                const QString cis = QString::fromStdString(c.get<std::string>());
                json e = testsupport::defaultCisInfo(cis);
                if (cis == kSet)
                    e["cisInfo"]["packageType"] = "SET";
                answer.push_back(e);
            }
            return testsupport::FakeResponse::json(answer);
        });
    }
    QStringList catalogueAsked() const
    {
        QStringList out;
        for (const auto& r : nk->requests())
            out << r.param(u"gtins"_s);
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(startSignedSession());
        nk = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*nk);
        catalogue->store().add(testsupport::CardStore::fixture(u"dress"_s));
        // The set's card carries no permit document: a set needs none.
        json set = testsupport::CardStore::fixture(u"set"_s);
        set["good_attrs"] = json::array();
        catalogue->store().add(set);
        home->pointHostAt(u"NationalCatalog"_s, *nk);
    }
    void cleanup()
    {
        endSignedSession();
        catalogue.reset();
        nk.reset();
        m = nullptr;
    }

    // Documents of three kinds through the window: what the fake took is the text
    // the builders make, signed over exactly those bytes; the remains split in parts.
    void sendsSignedDocuments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("split");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        const QString q = u"0104601234567890215a\"b"_s;
        QTest::newRow("own production")
            << u"Производство РФ"_s << QStringList{q, u"046012345000000011"_s} << QString()
            << u"LP_INTRODUCE_GOODS"_s
            << QStringList{
                   u"{\"participant_inn\":\"7707083893\",\"producer_inn\":\"7707083893\",\"owner_inn\":\"7707083893\",\"production_type\":\"OWN_PRODUCTION\",\"products\":[{\"uit_code\":\"0104601234567890215a\\\"b\",\"tnved_code\":\"6204430000\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_number\":\" Д-1 \",\"certificate_date\":\"2026-01-15\"}]},{\"uitu_code\":\"046012345000000011\",\"tnved_code\":\"6204430000\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_number\":\" Д-1 \",\"certificate_date\":\"2026-01-15\"}]}]}"_s};
        QTest::newRow("contract")
            << u"Контрактное производство РФ"_s << QStringList{u"00046012345000000011"_s} << QString()
            << u"LK_CONTRACT_COMMISSIONING"_s
            << QStringList{
                   u"{\"producer_inn\":\"7707083893\",\"owner_inn\":\"7702070139\",\"production_order\":\"CONTRACT_PRODUCTION\",\"products_list\":[{\"uit\":\"00046012345000000011\",\"tnved_code\":\"6204430000\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_number\":\" Д-1 \",\"certificate_date\":\"2026-01-15\"}]}]}"_s};
        QTest::newRow("remains in parts of two")
            << u"Маркировка остатков"_s
            << QStringList{u"0104601234567890215r1"_s, u"0104601234567890215r2"_s, u"046012345000000011"_s}
            << u"2"_s << u"LP_INTRODUCE_OST"_s
            << QStringList{
                   u"{\"products_list\":[{\"ki\":\"0104601234567890215r1\"},{\"ki\":\"0104601234567890215r2\"}],\"trade_participant_inn\":\"7707083893\"}"_s,
                   u"{\"products_list\":[{\"kitu\":\"046012345000000011\"}],\"trade_participant_inn\":\"7707083893\"}"_s};
    }
    void sendsSignedDocuments()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, codes);
        QFETCH(QString, split);
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        start(u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        fillGrid(codes);
        this->kind(kind);
        m->cbDateProd->setChecked(false);
        m->edTnVED->setText(u"6204430000"_s);
        choose(m->cbSertSootv, u"Декларация о соответствии"_s);
        m->edSertSootv->setText(u" Д-1 "_s);
        m->DateSertSootv->setDate(QDate(2026, 1, 15));
        m->edHu->setText(u"7702070139"_s);
        if (!split.isEmpty()) {
            m->cbSplitFile->setChecked(true);
            m->edSplitFile->setText(split);
        }
        const bool asksTnved = kind != u"Маркировка остатков"_s;
        if (asksTnved)
            prompt->expectAnswer(ModalResult::OK); // the code is not in the directory: keep it
        prompt->expectAnswer(ModalResult::OK);     // send?
        for (int i = 0; i < expected.size(); ++i)
            prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->btnGisSendVvodClick();
        const auto documents = taken();
        QCOMPARE(documents.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(QString::fromUtf8(documents[i].document), expected[i]);
            QCOMPARE(documents[i].type, type);
            QCOMPARE(documents[i].group, u"toys"_s);
        }
        // The settings are saved after the send.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(AppSettings::read(ini, DocumentsSettings::VidS), kind);
    }

    // The production date as the user types it is the date the document carries: a
    // click into the day and "05", Ctrl+A and a whole date. A day the month cannot
    // hold is refused in the box, and the send button does nothing meanwhile.
    void aTypedProductionDateIsTheDateSent()
    {
        start(u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        fillGrid({u"0104601234567890215a1"_s});
        kind(u"Производство РФ"_s);
        m->cbDateProd->setChecked(true);
        m->cbDateProdClick();
        m->edTnVED->setText(u"6204430000"_s);
        choose(m->cbSertSootv, u"Декларация о соответствии"_s);
        m->edSertSootv->setText(u"Д-1"_s);
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QVERIFY(m->DateVvod->isVisible());
        auto* line = m->DateVvod->findChild<QLineEdit*>();
        const auto typeInto = [line](bool all, const QString& keys) {
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
            if (all)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar c : keys)
                QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
        };
        const QDate today = QDate::currentDate();
        typeInto(false, u"05"_s);
        QCOMPARE(m->DateVvod->date(), QDate(today.year(), today.month(), 5));
        typeInto(true, u"07.12.2026"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(m->DateVvod->date(), QDate(2026, 12, 7));

        typeInto(true, u"31.02.2025"_s);
        QTest::mouseClick(m->btnGisSendVvod, Qt::LeftButton);
        QCOMPARE(line->text(), u"31.02.2025"_s);
        QVERIFY(prompt->texts().isEmpty());
        QVERIFY(op->takenDocuments().isEmpty());
        screenshot(m, u"introduction_refused_date.png"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(line->text(), u"07.12.2026"_s);

        prompt->expectAnswer(ModalResult::OK);     // the code is not in the directory: keep it
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        QTest::mouseClick(m->btnGisSendVvod, Qt::LeftButton);
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        const QString document = QString::fromUtf8(documents[0].document);
        QVERIFY2(document.contains(u"\"production_date\":\"2026-12-07\""_s), qPrintable(document));
    }

    // A failed check names the field and sends nothing.
    void failedCheckPointsAtField()
    {
        start();
        fillGrid({kDress});
        m->show();
        m->INN_CZ->setText(u"7707083894"_s);
        m->btnGisSendVvodClick();
        QCOMPARE(prompt->texts(), QStringList{u"Введен некорректный ИНН УОТ (участника оборота торговли)"_s});
        QCOMPARE(m->focusWidget(), m->INN_CZ);
        QVERIFY(m->INN_CZ->property("required").toBool());
        prompt->clearRecord();
        m->INN_CZ->setText(kInn);
        kind(u"Контрактное производство РФ"_s);
        m->edHu->setText(u"770"_s);
        m->btnGisSendVvodClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Для формирования файла ввода в оборот необходимо ввести корректный "
                             u"ИНН собственника"_s});
        QCOMPARE(m->focusWidget(), m->edHu);
        QVERIFY(m->edHu->property("required").toBool());
        prompt->clearRecord();
        kind(u"Импорт с ФТС"_s);
        m->edFTS->setText(u"10702070-150326-3012345"_s);
        m->btnGisSendVvodClick();
        QCOMPARE(m->focusWidget(), m->edFTS);
        QCOMPARE(m->edFTS->text(), QString());
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // Codes that are no marking codes are refused with their rows before any other
    // check, for the document and the file alike; nothing goes out.
    void malformedCodesRefused()
    {
        start();
        fillGrid({kDress, u"0104601234567890 215dress02"_s, kDress2, u"0104601234567890215платье"_s});
        const QString refusal =
            u"Коды маркировки в строках 2, 4 содержат недопустимые символы\r\nУдалите эти "
            u"коды или устраните ошибки"_s;
        m->btnGisSendVvodClick();
        QCOMPARE(prompt->texts(), QStringList{refusal});
        QCOMPARE(prompt->requests().first().type, platform::MsgType::Error);
        prompt->clearRecord();
        m->btnVvodOborotXMLClick();
        QCOMPARE(prompt->texts(), QStringList{refusal});
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // Permit documents from the cards: the GTIN without a card stops the send and
    // opens the table; the set needs none. A permit typed into the table is kept at
    // the next check, the catalogue asked only for the others, and the document goes.
    void permitsFromTheCards()
    {
        start();
        statusesWithSet();
        fillGrid({kDress, kSet, kNone, kDress2});
        m->sbSertGS->setChecked(true);
        m->edTnVED->setText(u"6204430000"_s);
        prompt->expectAnswer(ModalResult::OK); // fill from the cards?
        m->btnGisSendVvodClick();
        QVERIFY(prompt->texts().contains(u"Не во всех карточках присутствует разрешительная документация"_s));
        QVERIFY(!m->pTabGtin->isHidden());
        QVERIFY(m->pDopVvod->isHidden());
        platform::StringGrid* rd = m->sgRd;
        QCOMPARE(rd->RowCount(), 4);
        QCOMPARE(rd->Rows(0).mid(0, 7),
                 (QStringList{u"ГТИН"_s, u"Вид разрешительного документа"_s, u"Номер РД"_s,
                              u"Дата выдачи РД"_s, u"ТН ВЭД 10"_s, u"Готов ко вводу"_s, u"Наименование"_s}));
        QCOMPARE(rd->Cells(0, 1), u"04601234567890"_s);
        QCOMPARE(rd->Cells(1, 1), u"Сертификат соответствия"_s);
        QCOMPARE(rd->Cells(5, 1), u"РД указан"_s);
        QCOMPARE(rd->Cells(0, 2), u"04602222222226"_s);
        QCOMPARE(rd->Cells(5, 2), u"РД не нужен"_s);
        QCOMPARE(rd->Cells(0, 3), u"04609999999993"_s);
        QCOMPARE(rd->Cells(5, 3), QString());
        // The card's document went to both codes of its GTIN.
        for (int r : {0, 3}) {
            QCOMPARE(m->sgKod->Cells(17, r), u"Сертификат соответствия"_s);
            QCOMPARE(m->sgKod->Cells(18, r), u"ЕАЭС RU С-RU.АБ12.В.00123/24"_s);
            QCOMPARE(m->sgKod->Cells(19, r), u"05.03.2024"_s);
        }
        QCOMPARE(m->sgKodZ->Cells(18, 0), u"Номер разрешительного документа"_s);
        QVERIFY(op->takenDocuments().isEmpty());
        screenshot(m, u"introduction-permit-table.png"_s);

        // The user types the missing document into the table.
        rd->setCells(1, 3, u"Декларация о соответствии"_s);
        rd->setCells(2, 3, u"Д-77"_s);
        rd->setCells(3, 3, u"01.02.2025"_s);
        const qsizetype before = nk->requests().size();
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);     // fill from the cards?
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->btnGisSendVvodClick();
        for (const QString& asked : catalogueAsked().mid(before))
            QVERIFY2(!asked.contains(u"04609999999993"_s), qPrintable(asked));
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        const json doc = json::parse(documents[0].document.toStdString());
        QCOMPARE(doc["products"].size(), 4u);
        std::map<std::string, json> byCode;
        for (const json& p : doc["products"])
            byCode[p["uit_code"].get<std::string>()] = p;
        QCOMPARE(
            QString::fromStdString(byCode[kNone.toStdString()]["certificate_document_data"].dump()),
            u"[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_number\":\"Д-77\",\"certificate_date\":\"2025-02-01\"}]"_s);
        QCOMPARE(
            QString::fromStdString(byCode[kDress2.toStdString()]["certificate_document_data"].dump()),
            u"[{\"certificate_type\":\"CONFORMITY_CERTIFICATE\",\"certificate_number\":\"ЕАЭС RU С-RU.АБ12.В.00123/24\",\"certificate_date\":\"2024-03-05\"}]"_s);
        QVERIFY(!byCode[kSet.toStdString()].contains("certificate_document_data"));
    }

    // [Entering] survives a group switch; a kind the new group lacks gives the first.
    void settingsRoundTrip()
    {
        start(u"ВЕЛОСИПЕДЫ И РАМЫ"_s);
        kind(u"Контрактное производство РФ"_s);
        choose(m->cbHu, u"Собственник"_s);
        QCOMPARE(m->lbHu->text(), u"ИНН производителя"_s);
        m->edHu->setText(u"7702070139"_s);
        m->edTnVED->setText(u"8712003000"_s);
        m->edSertSootv->setText(u"С-5"_s);
        choose(m->cbSertSootv, u"Сертификат соответствия"_s);
        m->DateSertSootv->setDate(QDate(2025, 7, 1));
        m->WriteVvodIni();
        for (QLineEdit* e : {m->edHu, m->edTnVED, m->edSertSootv})
            e->clear();
        choose(m->cbHu, u"Производитель"_s);
        m->cbGruppSelect();
        QCOMPARE(m->cbVvodVid->currentText(), u"Контрактное производство РФ"_s);
        QCOMPARE(m->cbHu->currentText(), u"Собственник"_s);
        QCOMPARE(m->lbHu->text(), u"ИНН производителя"_s);
        QCOMPARE(m->edHu->text(), u"7702070139"_s);
        QCOMPARE(m->edTnVED->text(), u"8712003000"_s);
        QCOMPARE(m->edSertSootv->text(), u"С-5"_s);
        QCOMPARE(m->cbSertSootv->currentText(), u"Сертификат соответствия"_s);
        QCOMPARE(m->DateSertSootv->date(), QDate(2025, 7, 1));
        QVERIFY(!m->pHuyes->isHidden());

        kind(u"С причиной"_s);
        m->WriteVvodIni();
        choose(m->cbGrupp, u"ОБУВНЫЕ ТОВАРЫ"_s);
        m->cbGruppSelect();
        QCOMPARE(m->cbVvodVid->currentText(), u"Производство РФ"_s);
        QVERIFY(m->pHuyes->isHidden());
    }

    // The file button: the kinds with a layout write their file under the chosen
    // name, with one ".xml"; an empty permit date in the grid becomes today's; the
    // others say there is no file.
    void introductionFile()
    {
        start();
        fillGrid({kDress});
        kind(u"Производство РФ"_s);
        m->sbSertGS->setChecked(true);
        m->cbTnvedGS->setChecked(true);
        m->sgKod->setCells(16, 0, u"6204430000"_s);
        m->sgKod->setCells(17, 0, u"Сертификат соответствия"_s);
        m->sgKod->setCells(18, 0, u"С-1"_s);
        // Declining the cards question writes nothing.
        prompt->expectAnswer(ModalResult::Cancel);
        m->btnVvodOborotXMLClick();
        QVERIFY(!QFile::exists(home->file(u"vvod.xml"_s)));

        // The set's card names a declaration without a date: the file carries today's,
        // and so does the grid afterwards.
        catalogue->store().add(testsupport::CardStore::fixture(u"set"_s));
        statusesWithSet();
        fillGrid({kSet});
        m->sbSertGS->setChecked(true);
        prompt->expectAnswer(ModalResult::OK); // fill from the cards?
        prompt->expectFile(home->file(u"cards.xml"_s));
        m->btnVvodOborotXMLClick();
        const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        QCOMPARE(m->sgKod->Cells(19, 0), today);
        QFile cards(home->file(u"cards.xml"_s));
        QVERIFY(cards.open(QIODevice::ReadOnly));
        QVERIFY(cards.readAll().contains(
            ("      <certificate_type>CONFORMITY_DECLARATION</certificate_type>\r\n"
             "      <certificate_number>ЕАЭС N RU Д-RU.РА01.В.55555/23</certificate_number>\r\n"
             "      <certificate_date>" +
             QDate::currentDate().toString(u"yyyy-MM-dd"_s) + "</certificate_date>\r\n")
                .toUtf8()));

        m->sbSertGS->setChecked(false);
        m->cbTnvedGS->setChecked(false);
        m->edTnVED->setText(u"6204439999"_s);
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK); // keep the code not in the directory
        prompt->expectFile(home->file(u"vvod.xml"_s));
        m->btnVvodOborotXMLClick();
        QVERIFY(QFile::exists(home->file(u"vvod.xml"_s)));
        QVERIFY(!QFile::exists(home->file(u"vvod.xml.xml"_s)));
        QCOMPARE(prompt->lastText(),
                 u"Документ Ввод в оборот успешно записан в файл "_s + home->file(u"vvod.xml"_s));
        QFile f(home->file(u"vvod.xml"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<introduce_rf version=\"9\">\r\n"));
        QVERIFY(text.contains("      <ki><![CDATA[" + kSet.toUtf8() + "]]></ki>\r\n"));

        // A write that fails half way (a full disk) says so and leaves the earlier file
        // whole, with no copy beside it.
        f.close();
        platform::testing::failWritesAfter(10, ENOSPC);
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectFile(home->file(u"vvod.xml"_s));
        m->btnVvodOborotXMLClick();
        platform::testing::clearWriteFailure();
        QCOMPARE(prompt->lastText(), u"Ошибка записи файла "_s + home->file(u"vvod.xml"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
        f.close();
        QCOMPARE(QDir(home->file(QString())).entryList(QDir::Files | QDir::Hidden).filter(u"part"_s),
                 QStringList{});

        prompt->clearRecord();
        kind(u"Трансграничная торговля"_s);
        m->btnVvodOborotXMLClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Для вида документа \"Трансграничная торговля\" файл ввода в оборот не "
                             u"предусмотрен, отправьте документ в ГИС МТ"_s});
    }

    // Saving the file of many codes holds no copy of the whole file: it goes to the
    // disk as it is made (held whole, a file of 300,000 codes cost more per code than
    // one of 75,000).
    void introductionFileOfManyCodes()
    {
        start();
        QStringList codes;
        for (int i = 0; i < 40000; ++i)
            codes << u"0104601234567890215"_s + QString::number(1000000 + i) + u"abcdef"_s;
        fillGrid(codes);
        kind(u"Производство РФ"_s);
        m->sbSertGS->setChecked(false);
        m->cbTnvedGS->setChecked(false);
        m->edTnVED->setText(u"6204439999"_s);
        m->edSertSootv->setText(u"ЕАЭС N RU Д-RU.РА01.В.55555/23"_s);
        const QString path = home->file(u"many.xml"_s);
        prompt->expectAnswer(ModalResult::OK); // keep the code not in the directory
        prompt->expectFile(path);

        const qint64 before = testsupport::restartPeakResident();
        if (before < 0)
            QSKIP("this system cannot restart the peak of resident memory");
        m->btnVvodOborotXMLClick();
        const qint64 added = testsupport::peakResidentSinceRestart() - before;

        QCOMPARE(prompt->lastText(), u"Документ Ввод в оборот успешно записан в файл "_s + path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QCOMPARE(text.count("<ki><![CDATA["), 40000);
        QVERIFY(text.endsWith("</introduce_rf>\r\n"));
        QVERIFY2(added < text.size() / 2, qPrintable(u"the save took %1 MB more for a file of %2 MB"_s
                                                         .arg(double(added) / (1 << 20), 0, 'f', 1)
                                                         .arg(double(text.size()) / (1 << 20), 0, 'f', 1)));
    }

    // The switch of the declaration and of the remains stays as the user ticked it
    // when a box closes over the main window and activates it again; a kind chosen
    // anew starts unticked.
    void tickOutlivesActivation_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::newRow("closed segment") << u"Импорт с ФТС"_s;
        QTest::newRow("permits of the remains") << u"Маркировка остатков"_s;
    }
    void tickOutlivesActivation()
    {
        QFETCH(QString, kindName);
        start(u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        fillGrid({kDress});
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return m->isActiveWindow(); }));
        kind(kindName);
        QVERIFY(!m->cbAddRD->isChecked());
        QTest::mouseClick(m->cbAddRD, Qt::LeftButton, {}, QPoint(4, m->cbAddRD->height() / 2));
        QVERIFY(m->cbAddRD->isChecked());
        QVERIFY(!m->pDopVvod->isHidden());
        Shoes::SearchRow = 5;
        testsupport::reactivateMainWindow();
        QCOMPARE(Shoes::SearchRow, 0); // the activation did run
        QVERIFY(m->cbAddRD->isChecked());
        QVERIFY(!m->pDopVvod->isHidden());
        kind(u"Производство РФ"_s);
        kind(kindName);
        QVERIFY(!m->cbAddRD->isChecked());
        QVERIFY(m->pDopVvod->isHidden());
    }

    // "Заполнять из карточек" is shown whole where the TN VED line shows it, on the
    // closed segment's permit panel too, not cut to the width of a narrower caption.
    void cardsBoxShowsItsCaption()
    {
        start();
        fillGrid({kDress});
        m->show();
        kind(u"Импорт с ФТС"_s);
        m->cbAddRD->setChecked(true);
        m->cbTnvedGS->setChecked(true);
        QCoreApplication::processEvents();
        QVERIFY(m->cbTnvedGS->isVisible());
        QCOMPARE(m->cbTnvedGS->text(), u"Заполнять из карточек"_s);
        QVERIFY2(m->cbTnvedGS->width() >= m->cbTnvedGS->sizeHint().width(),
                 qPrintable(QString::number(m->cbTnvedGS->width()) + u" < "_s +
                            QString::number(m->cbTnvedGS->sizeHint().width())));
        // Nothing of it lies outside the row that holds it.
        const QRect box = m->cbTnvedGS->geometry();
        QVERIFY(m->pTnVed->rect().contains(box));
        screenshot(m, u"introduction-cards-box.png"_s);
        m->cbTnvedGS->setChecked(false);
        QCOMPARE(m->cbTnvedGS->width(), 18);
    }

    // The layout of each kind, and a picture of it.
    void layoutPerKind()
    {
        start(u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        fillGrid({kDress});
        m->show();
        struct Shown
        {
            QString kind;
            QList<QWidget*> shown;
            QList<QWidget*> hidden;
        };
        const QList<Shown> table = {
            {u"Производство РФ"_s,
             {m->pDateVvod, m->pTnVed, m->pDopVvod},
             {m->pHuyes, m->pFtsVvod, m->cbAddRD}},
            {u"Контрактное производство РФ"_s, {m->pHuyes, m->pDateVvod}, {m->pTrans}},
            {u"Получение от физических лиц"_s, {m->pNameTovarVvod, m->pDatePart}, {m->pTnVed}},
            {u"Трансграничная торговля"_s, {m->pTrans, m->pExport, m->pPD}, {m->pFtsVvod}},
            {u"Импорт с ФТС"_s,
             {m->pFtsVvod, m->pCustomProd, m->pCountry, m->cbAddRD},
             {m->pDopVvod, m->pDateVvod, m->pCustomDecl}},
            {u"Маркировка остатков"_s,
             {m->pCustomProd, m->pCustomDecl, m->cbAddRD},
             {m->pDopVvod, m->pDateVvod}},
            {u"Производство вне ЕАЭС"_s, {m->pImp, m->pFtsVvod, m->pDateVvod, m->pTnVed}, {m->pDatePart}},
            {u"С причиной"_s, {m->pReason}, {m->pDopVvod, m->pDateVvod}},
        };
        for (const Shown& s : table) {
            kind(s.kind);
            for (QWidget* w : s.shown)
                QVERIFY2(!w->isHidden(), qPrintable(s.kind + u": "_s + w->objectName()));
            for (QWidget* w : s.hidden)
                QVERIFY2(w->isHidden(), qPrintable(s.kind + u": "_s + w->objectName()));
            QVERIFY(m->pSplitFile->isHidden());
            screenshot(m, u"introduction-"_s + QString::number(m->cbVvodVid->currentIndex()) + u".png"_s);
        }
        QCOMPARE(m->cbReasonEnt->currentIndex(), 1);
        QVERIFY(m->cbDateProd->isChecked());
        kind(u"Трансграничная торговля"_s);
        QVERIFY(!m->cbDateProd->isEnabled());
        QCOMPARE(m->lbDateVvod->text(), u"Дата импорта"_s);
        // The closed segment shows the permit panel and the TN VED line.
        kind(u"Импорт с ФТС"_s);
        m->cbAddRD->setChecked(true);
        QVERIFY(!m->pDopVvod->isHidden() && !m->pDateVvod->isHidden() && m->pDatePart->isHidden());
        screenshot(m, u"introduction-closed-segment.png"_s);
        // State registration has no date; the cards option hides the inputs.
        kind(u"Производство РФ"_s);
        choose(m->cbSertSootv, u"Свидетельство о гос. регистрации"_s);
        QVERIFY(m->DateSertSootv->isHidden());
        m->sbSertGS->setChecked(true);
        QVERIFY(m->edSertSootv->isHidden() && m->cbSertSootv->isHidden());
        m->sbSertGS->setChecked(false);
        QVERIFY(!m->edSertSootv->isHidden());
        // Food supplements carry no permit documents.
        choose(m->cbGrupp, u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s);
        m->edSertSootv->setText(u"С-1"_s);
        m->cbGruppSelect();
        QVERIFY(m->pSertVvod->isHidden());
        QCOMPARE(m->edSertSootv->text(), QString());
    }
};

TEXTORIAN_TEST_MAIN(TestIntroductionWindow)
#include "tst_introductionwindow.moc"
