#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "operator/SUZ_Form.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "platform/Wait.h"
#include "platform/Xlsx.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/FakePlaces.h"
#include "support/Screenshots.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"
#include "support/WaitPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

const QString kOrg = u"7707083893"_s;
const QString kOther = u"7702070139"_s;
const QString kFias = u"0c5b2444-70a0-4932-980c-b4dc0d3f02b5"_s;
const QString kKpp = u"770701001"_s;

// The participant's one place of activity, in Moscow.
json moscowPlace()
{
    return json::array(
        {{{"fiasId", kFias.toStdString()}, {"address", "Москва"}, {"kpp", kKpp.toStdString()}}});
}

const QString kWithdraw = u"Вывод из оборота"_s;
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 20, 30));

// A clothing code: "01", GTIN, "21", a 13-character serial.
QString code(int i)
{
    return u"010460123456789021SER"_s + QString::number(i).rightJustified(10, u'0');
}

// One sale of a 13-column Wildberries report: country 0, price 1, currency 2, code 3,
// operation 6, receipt 7, date 8.
QStringList sale(const QString& cis, const QString& receipt, const QString& date, const QString& price,
                 const QString& operation = kWithdraw)
{
    QStringList r(13);
    r[0] = u"Россия"_s;
    r[1] = price;
    r[2] = u"RUB"_s;
    r[3] = cis;
    r[6] = operation;
    r[7] = receipt;
    r[8] = date;
    return r;
}

QStringList wbTitleRow()
{
    QStringList r;
    for (int i = 0; i < 13; ++i)
        r << u"Колонка "_s + QString::number(i);
    return r;
}

// Runs `act` once `w` is shown (as a modal window it runs its own loop).
void whenShown(QWidget* w, std::function<void()> act)
{
    auto* timer = new QTimer(w);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, w, [timer, w, act] {
        if (!w->isVisible() || platform::isBusy())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

} // namespace

// The marketplace reports in the main window, driven as the user does: the report
// opened from the menu into the code grid, its control against the fake operator with
// the protocol file, and the distance-sale documents the fake takes.
class TestMpReports : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    TMarkirovka* m = nullptr;
    // Per code: the operator's status and owner; a code missing here is unknown to it.
    QMap<QString, QPair<QString, QString>> statuses;

    void signIn()
    {
        createForms();
        m = Markirovka;
        m->tmrShowTimer();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        m->INN_CZ->setText(kOrg);
        Shoes::KodTG = u"lp"_s;
        m->GoodToken();
        m->reportClock = [] { return kNow; };
        IniFiles::TIniFile ini(platform::settingsFile());
        ini.WriteString(kOrg, u"fiasWB_lp"_s, kFias);
        ini.WriteString(kOrg, u"kppWB_lp"_s, kKpp);
        // cises/info answers from the table above.
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                      [this](const testsupport::RecordedRequest& r) {
                          json answer = json::array();
                          for (const auto& c : json::parse(r.body.toStdString(), nullptr, false)) {
                              const QString cis = QString::fromStdString(c.get<std::string>());
                              if (!statuses.contains(cis))
                                  continue;
                              json e = testsupport::defaultCisInfo(cis);
                              e["cisInfo"]["status"] = statuses[cis].first.toStdString();
                              e["cisInfo"]["ownerInn"] = statuses[cis].second.toStdString();
                              answer.push_back(e);
                          }
                          return testsupport::FakeResponse::json(answer);
                      });
        prompt->clearRecord();
    }

    // A workbook of these sheets (name and rows) in the home.
    QString workbook(const QList<QPair<QString, QList<QStringList>>>& sheets,
                     const QString& name = u"wb.xlsx"_s)
    {
        platform::XlsxWriter w;
        for (const auto& [title, rows] : sheets) {
            w.addSheet(title);
            for (const QStringList& r : rows)
                w.appendRow(r);
        }
        const QString path = home->file(name);
        if (!w.save(path))
            qFatal("workbook not written");
        return path;
    }

    // The report opened through the menu, the price warning confirmed.
    void openReport(const QString& path)
    {
        prompt->expectFile(path);
        m->WildBerriz1Click();
    }

    // An OZON report, one sale per code, in its 9-column layout (date 0, cash register
    // 1, receipt 2, code 6), opened through the menu.
    QString openOzonReport(const QStringList& codes)
    {
        QStringList title;
        for (int i = 0; i < 9; ++i)
            title << u"Колонка "_s + QString::number(i);
        QList<QStringList> rows{title};
        for (int i = 0; i < codes.size(); ++i) {
            QStringList row(9);
            row[0] = u"2024-05-12"_s;
            row[1] = u"K1"_s;
            row[2] = u"R"_s + QString::number(i + 1);
            row[6] = codes[i];
            rows << row;
        }
        const QString path = workbook({{u"Отчет"_s, rows}}, u"ozon.xlsx"_s);
        prompt->expectFile(path);
        m->OZON1Click();
        return path;
    }

    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < m->sgKod->RowCount(); ++r)
            out << m->sgKod->Cells(col, r);
        return out;
    }

private slots:
    void init() { QVERIFY(startSignedSession()); }
    void cleanup() { endSignedSession(); }

    // The sheet opened first is the second of three; choosing the third reads that
    // one, an 8-column report, in its own layout.
    void importAndSheetList()
    {
        signIn();
        QStringList eight = {u"Операция"_s, u"Чек"_s, u"Дата"_s, u"ККТ"_s,
                             u"x"_s,        u"Код"_s, u"Цена"_s, u"y"_s};
        const QString path =
            workbook({{u"Сводка"_s, {{u"x"_s, u"QR-код поставки"_s}, {u"x"_s, u"WB-GI-1"_s}}},
                      {u"Продажи"_s,
                       {wbTitleRow(), sale(code(1), u"R1"_s, u"2024-05-12"_s, u"1 234.5"_s),
                        sale(code(2) + u"?91EE10?92abcd"_s, u"R2"_s, u"12.05.2024"_s, u"250"_s)}},
                      {u"Другой"_s,
                       {eight,
                        {u"Продажа"_s, u"R9"_s, u"13.05.2024"_s, u"K9"_s, QString(), code(9), u"99.9"_s,
                         QString()}}}});
        openReport(path);
        QVERIFY(prompt->texts().last().startsWith(u"ВНИМАНИЕ! Проверьте цены в таблице"_s));
        QCOMPARE(m->CBList->currentText(), u"Продажи"_s);
        QCOMPARE(m->edPostavka->text(), u"WB-GI-1"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::WB);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsReceipt);
        QCOMPARE(m->sgKod->ColCount(), 12);
        QCOMPARE(column(1), (QStringList{code(1), code(2)}));
        QCOMPARE(column(2), (QStringList{QString(), u"\x1d"
                                                    u"91EE10\x1d"
                                                    u"92abcd"_s}));
        QCOMPARE(column(5), (QStringList{u"R1"_s, u"R2"_s}));
        QCOMPARE(column(8), (QStringList{u"1234,50"_s, u"250,00"_s}));
        QCOMPARE(column(10), (QStringList{u"Россия"_s, u"Россия"_s}));
        QCOMPARE(m->sgKodZ->Cells(5, 0), u"№ чека"_s);
        QCOMPARE(m->sgKodZ->Cells(8, 0), u"Цена"_s);
        QCOMPARE(m->sgKod->ColWidths(7), -1); // no cash register in this layout
        // The first row in the withdrawal tab's fields: kopecks, the ISO date read.
        QCOMPARE(m->DocVivod->text(), u"R1"_s);
        QCOMPARE(m->edPriceWB->text(), u"123450"_s);
        QCOMPARE(m->DateSpisan->date(), QDate(2024, 5, 12));
        QVERIFY(!m->DocVivod->isEnabled());
        QVERIFY(m->sbCheckWB->isEnabled());
        testsupport::screenshot(m, u"mpreports-import.png"_s);

        m->CBList->setCurrentIndex(2);
        m->CBListSelect();
        QCOMPARE(column(1), QStringList{code(9)});
        QCOMPARE(column(5), QStringList{u"R9"_s});
        QCOMPARE(column(7), QStringList{u"K9"_s});
        QCOMPARE(column(8), QStringList{u"99,90"_s});
        QCOMPARE(column(9), QStringList{u"Продажа"_s});
    }

    // A file that is no workbook is refused with the Wildberries message.
    void unreadableWorkbook()
    {
        signIn();
        const QString path = home->write(u"broken.xlsx"_s, "not a zip");
        openReport(path);
        QVERIFY(prompt->texts().last().startsWith(u"Ошибка! Не удалось разобрать отчет от WildBerries"_s));
        QCOMPARE(m->CBList->count(), 0);

        // A UPD is read whole into the editor: a file beyond 64 MB is refused unread.
        const QString huge = home->write(u"huge.xml"_s, "<?xml version=\"1.0\"?>");
        QFile file(huge);
        QVERIFY(file.resize(64LL * 1024 * 1024 + 1));
        Shoes::DataText = u"before"_s;
        prompt->clearRecord();
        openReport(huge);
        QVERIFY(prompt->texts().last().startsWith(u"Ошибка! Не удалось разобрать отчет от WildBerries"_s));
        QCOMPARE(Shoes::DataText, u"before"_s);
        QVERIFY(!EDO_OutForm->isVisible());
    }

    // Each precondition stops the control with its message and changes nothing.
    void controlPreconditions()
    {
        signIn();
        openReport(workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"1"_s)}}}));
        prompt->clearRecord();
        m->INN_CZ->setText(u"7707083890"_s);
        m->sbCheckWBClick();
        QCOMPARE(prompt->texts(), QStringList{u"Введен некорректный ИНН участника оборота"_s});
        QCOMPARE(column(1), QStringList{code(1)});

        m->INN_CZ->setText(kOrg);
        Shoes::TrueApiOn = false;
        prompt->clearRecord();
        m->sbCheckWBClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Для списания кодов необходимо настроить прямой обмен с ГИС МТ"_s});
        QCOMPARE(column(1), QStringList{code(1)});
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // A group that names the place of activity takes it from the settings, else asks the
    // operator for the participant's places: with none, nothing is checked; with one,
    // it is taken and the check goes on.
    void controlNeedsPlace()
    {
        signIn();
        IniFiles::TIniFile(platform::settingsFile()).WriteString(kOrg, u"fiasWB_lp"_s, QString());
        testsupport::FakePlaces places(op->http(), [](const QString&) { return true; });
        places.setPlaces(u"lp"_s, json::array());
        statuses[code(1)] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"1"_s)}}}));
        const auto lookups = [&] {
            int n = 0;
            for (const auto& r : op->http().requests())
                n += r.path.startsWith(u"/api/v3/true-api/cises/info"_s) ? 1 : 0;
            return n;
        };
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::No); // not added from here
        m->sbCheckWBClick();
        const QStringList told = prompt->texts();
        QVERIFY(!told.isEmpty() && told.last().startsWith(u"Вывод из оборота без указания места "
                                                          u"осуществления деятельности не возможен"_s));
        QCOMPARE(lookups(), 0);
        QCOMPARE(column(1), QStringList{code(1)});

        places.setPlaces(u"lp"_s, json::array({{{"fiasId", kFias.toStdString()},
                                                {"kpp", kKpp.toStdString()},
                                                {"address", "г. Москва, ул. Тверская, д. 1"}}}));
        prompt->clearRecord();
        m->sbCheckWBClick();
        QCOMPARE(m->acbFiasReceipt->currentText(), kFias);
        QVERIFY(lookups() > 0);
        QCOMPARE(column(1), QStringList{code(1)});
        QVERIFY(m->sbVivodWB->isEnabled());
    }

    // Every stage removes its codes and writes them into the protocol, whose file
    // holds exactly the memo's lines in windows-1251.
    void controlProtocol()
    {
        signIn();
        const QString cyrillic = u"0104601234567890215АБВГДЕЖЗИКЛ"_s;
        for (int i : {1, 6, 7})
            statuses[code(i)] = {u"INTRODUCED"_s, kOrg};
        statuses[code(4)] = {u"INTRODUCED"_s, kOther};
        statuses[code(5)] = {u"RETIRED"_s, kOrg};
        const QString path =
            workbook({{u"КИЗ"_s,
                       {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s),
                        sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s),
                        sale(cyrillic, u"R1"_s, u"12.05.2024"_s, u"1"_s),
                        sale(code(2), QString(), u"12.05.2024"_s, u"1"_s),
                        sale(code(3), u"R3"_s, u"12.05.2024"_s, u"1"_s),
                        sale(code(4), u"R4"_s, u"12.05.2024"_s, u"1"_s),
                        sale(code(5), u"R5"_s, u"12.05.2024"_s, u"1"_s),
                        sale(code(6), u"R6"_s, u"12.05.2024"_s, u"1"_s, u"Возврат в оборот"_s),
                        sale(code(7), u"R7"_s, u"12.05.2024"_s, u"1"_s)}}});
        openReport(path);
        prompt->clearRecord();
        // The operator takes seven seconds to answer: the file is named by the moment of
        // saving, after the answer.
        m->reportClock = [this] {
            for (const testsupport::RecordedRequest& r : op->http().requests())
                if (r.path == u"/api/v3/true-api/cises/info"_s)
                    return kNow.addSecs(7);
            return kNow;
        };
        m->sbCheckWBClick();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(column(1), (QStringList{code(1), code(7)}));
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(m->sgKodZ->Cells(3, 0), u"Статус"_s);
        QVERIFY(m->sbVivodWB->isEnabled());
        QVERIFY(!m->sbCheckWB->isEnabled());

        const QString sep(31, u'=');
        const QStringList expected = {
            QString(),
            u"ПРОТОКОЛ ПРОВЕРКИ И ВЫГРУЗКИ ФАЙЛА ОТ WILDBERRIES"_s,
            u"Проверяем файл:           "_s + path,
            u"Количество кодов в файле: 9"_s,
            QString(),
            u"Проверка дублей в таблице..."_s,
            code(1),
            sep,
            u"Обнаружено 1 повтор. Все дубли были удалены"_s,
            QString(),
            u"Проверка кодов на наличие кириллицы..."_s,
            cyrillic,
            sep,
            u"Обнаружено 1 код с кириллицей. Он был удален"_s,
            QString(),
            u"Проверка заполнения номера кассового чека..."_s,
            code(2),
            sep,
            u"Не заполнен номер кассового чека: 1 код. Он был удален"_s,
            QString(),
            u"Проверка статуса кодов..."_s,
            code(3),
            sep,
            u"Не найдены в ГИС МТ: 1 код. Он был удален"_s,
            QString(),
            u"Проверка владельца кодов..."_s,
            code(4),
            sep,
            u"Не принадлежат владельцу: 1 код. Он был удален"_s,
            QString(),
            u"Проверка выбывших кодов..."_s,
            code(5),
            code(6),
            sep,
            u"Уже выведены из оборота, списаны или с неверной операцией: 2 кода. Они были удалены"_s,
            QString(),
            u"Проверка кодов для вывода..."_s,
            code(1),
            code(7),
            sep,
            u"Осталось вывести из оборота: 2 кода"_s,
            QString()};
        const QString file = platform::homePath(u"Proverka_WB_15.12.2026_10.20.37.txt"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), platform::toCp1251(expected.join(u"\r\n"_s) + u"\r\n"_s));
        QCOMPARE(m->mmWB->toPlainText(),
                 expected.join(u'\n') + u"\nПротокол проверки успешно сохранен в файл "_s + file);
    }

    // A report that a stage empties is told so, whichever stage it was, and its panel
    // stays with the protocol that says why: the status check's removals are no less
    // worth reading than the receipt stage's.
    void controlEmptiedTellsWhy_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("reason");
        QTest::newRow("by the status check")
            << u"R1"_s
            << u"Уже выведены из оборота, списаны или с неверной операцией: 2 кода. Они были удалены"_s;
        QTest::newRow("by the receipts")
            << QString() << u"Не заполнен номер кассового чека: 2 кода. Они были удалены"_s;
    }
    void controlEmptiedTellsWhy()
    {
        QFETCH(QString, receipt);
        QFETCH(QString, reason);
        signIn();
        statuses[code(1)] = {u"RETIRED"_s, kOrg};
        statuses[code(2)] = {u"RETIRED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s,
                              {wbTitleRow(), sale(code(1), receipt, u"12.05.2024"_s, u"10"_s),
                               sale(code(2), receipt, u"12.05.2024"_s, u"10"_s)}}}));
        prompt->clearRecord();
        QVERIFY(m->sbCheckWB->isEnabled());
        m->sbCheckWB->click();

        QCOMPARE(prompt->texts(), QStringList{u"Кодов для вывода не найдено!!!"_s});
        QCOMPARE(column(1), QStringList{QString()});
        QVERIFY(!m->sbVivodWB->isEnabled());
        // A box closing over the window re-reads its state: the panel stays.
        m->FormActivate();
        QVERIFY(!m->pWB->isHidden());
        QVERIFY(!m->mmWB->isHidden());
        const QString protocol = m->mmWB->toPlainText();
        QVERIFY2(protocol.contains(reason), qPrintable(protocol));
        QVERIFY2(protocol.contains(u"Кодов для вывода не найдено"_s), qPrintable(protocol));
    }

    // Every operation "-": the codes go to the withdrawal tab's own document.
    void controlHandsOverWithoutOperations()
    {
        signIn();
        openReport(
            workbook({{u"Поставка"_s, {{u"x"_s, u"QR-код поставки"_s}, {u"x"_s, u"WB-GI-7"_s}}},
                      {u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"1"_s, u"-"_s)}}}));
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::Yes);
        m->sbCheckWBClick();
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QCOMPARE(m->cbVidDoc->currentText(), u"Прочее"_s);
        QCOMPARE(m->edNameDoc->text(), u"Поставка ООО \"РВБ\""_s);
        QCOMPARE(m->DocVivod->text(), u"WB-GI-7"_s);
        QVERIFY(!QFile::exists(platform::homePath(u"Proverka_WB_15.12.2026_10.20.30.txt"_s)));
    }

    // Three receipts, two codes in one: three signed documents with their bodies, each
    // price in whole kopecks written as the marketplace window writes it (a third
    // decimal rounded, never multiplied in); a receipt dated "31.02.2024" is stopped
    // with a message naming its row and the others go; results in columns 14 and 15;
    // the protocol appended to the day's file.
    void withdrawal()
    {
        signIn();
        QList<QStringList> rows = {wbTitleRow()};
        rows << sale(code(1), u"R10"_s, u"2024-05-12"_s, u"1234.56"_s)
             << sale(code(2), u"R11"_s, u"13.05.2024"_s, u"0"_s)
             << sale(u"010460123456789021SER\\00000003"_s, u"R10"_s, u"2024-05-12"_s, u"12,345"_s)
             << sale(code(4), u"R12"_s, u"31.02.2024"_s, u"5"_s)
             << sale(code(5), u"R13"_s, u"14.05.2024"_s, u"99.999"_s);
        // The report's backslash is its way of writing a double quote.
        const QString quoted = u"010460123456789021SER\"00000003"_s;
        for (const QString& c : {code(1), code(2), quoted, code(4), code(5)})
            statuses[c] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s, rows}}));
        m->sbCheckWBClick();
        QCOMPARE(m->sgKod->RowCount(), 5);
        const QString protocolFile = platform::homePath(u"Protokol_WB_15.12.2026.txt"_s);
        QVERIFY(home->write(u"Protokol_WB_15.12.2026.txt"_s, "earlier\r\n") == protocolFile);

        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::OK);
        m->sbVivodWBClick();
        const QString badDate =
            u"Дата чека \"31.02.2024\" в строке 4 не распознана. Документ по этому чеку не создан"_s;
        QVERIFY(prompt->texts().contains(badDate));

        const auto docs = op->takenDocuments();
        QCOMPARE(docs.size(), 3);
        const QString head =
            u"{\"action\":\"DISTANCE\",\"action_date\":\"%1\",\"document_date\":\"%1\","
            u"\"document_number\":\"%2\",\"document_type\":\"RECEIPT\",\"inn\":\"7707083893\","
            u"\"fias_id\":\"0c5b2444-70a0-4932-980c-b4dc0d3f02b5\",\"kpp\":\"770701001\",\"products\":["_s;
        QCOMPARE(
            QString::fromUtf8(docs[0].document),
            head.arg(u"2024-05-12"_s, u"R10"_s) + u"{\"cis\":\""_s + code(1) +
                u"\",\"product_cost\":\"123456\"},{\"cis\":\"010460123456789021SER\\\"00000003\",\"product_cost\":\"1235\"}]}"_s);
        QCOMPARE(QString::fromUtf8(docs[1].document), head.arg(u"2024-05-13"_s, u"R11"_s) + u"{\"cis\":\""_s +
                                                          code(2) + u"\",\"product_cost\":\"0\"}]}"_s);
        QCOMPARE(QString::fromUtf8(docs[2].document), head.arg(u"2024-05-14"_s, u"R13"_s) + u"{\"cis\":\""_s +
                                                          code(5) + u"\",\"product_cost\":\"10000\"}]}"_s);
        for (const auto& d : docs) {
            QCOMPARE(d.type, u"LK_RECEIPT"_s);
            QCOMPARE(d.group, u"lp"_s);
        }

        const QStringList created = column(14);
        QCOMPARE(created[0], u"Документ вывода из оборота № "_s + docs[0].id +
                                 u" от 12.05.2024 успешно создан в системе"_s);
        QCOMPARE(created[2], u"+"_s);
        QCOMPARE(created[3], badDate);
        const QString done = u"Документ успешно обработан"_s;
        QCOMPARE(column(15), (QStringList{done, done, QString(), QString(), done}));
        // Only the three documents were looked up.
        int lookups = 0;
        for (const auto& r : op->http().requests())
            lookups += r.path.startsWith(u"/api/v4/true-api/doc/"_s) ? 1 : 0;
        QCOMPARE(lookups, 3);
        QVERIFY(!m->sbVivodWB->isEnabled());

        QFile f(protocolFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = platform::fromCp1251(f.readAll());
        QVERIFY(text.startsWith(u"earlier\r\n     ПРОТОКОЛ ВЫВОДА ИЗ ОБОРОТА ПО ОТЧЕТУ WILDBERRIES \r\n\r\n"
                                u"Выводим из оборота код "_s +
                                code(1) + u" ...\r\n   +дополнительный код "_s + quoted));
        QVERIFY(text.contains(u"ПРОВЕРКА РЕЗУЛЬТАТОВ ОБРАБОТКИ ДОКУМЕНТОВ"_s));
        QVERIFY(text.contains(u"Проверяем результат обработки документа "_s + docs[2].id));
        testsupport::screenshot(m, u"mpreports-withdrawal.png"_s);
    }

    // The pause before each document's result (its 8 s shortened here) shows that the
    // window waits, how long is left, and its stop. Waited out, every result is asked;
    // Esc ends the checking: the operator is not asked, and the user is told, as the
    // protocol says, which documents were left unchecked.
    void pauseBeforeTheResults_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("waited out") << false;
        QTest::newRow("Esc") << true;
    }
    void pauseBeforeTheResults()
    {
        QFETCH(bool, esc);
        signIn();
        for (int i : {1, 2})
            statuses[code(i)] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s,
                              {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"5"_s),
                               sale(code(2), u"R2"_s, u"13.05.2024"_s, u"5"_s)}}}));
        m->sbCheckWBClick();
        QCOMPARE(m->sgKod->RowCount(), 2);
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        platform::UserWait::setPanelDelay(0);
        platform::setWaitScale(0.05);
        const auto restore = qScopeGuard([] {
            platform::UserWait::setPanelDelay(700);
            platform::setWaitScale(0);
        });
        QString shown;
        bool stop = false;
        testsupport::whenTheWaitShows(
            m,
            [&] {
                for (QWidget* panel : m->findChildren<QWidget*>(u"pStopWait"_s))
                    if (panel->isVisible()) {
                        shown = panel->findChild<QLabel*>()->text();
                        stop = panel->findChild<QPushButton*>(u"btnStopWait"_s) != nullptr;
                    }
                if (esc)
                    QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
            },
            u"Ожидание… осталось"_s);
        prompt->clearRecord();
        for (int i = 0; i < 3; ++i)
            prompt->expectAnswer(ModalResult::OK);
        m->sbVivodWBClick();
        const QStringList told = prompt->texts();
        QVERIFY(prompt->verifyDone());
        QCOMPARE(shown, u"Ожидание… осталось 1 с"_s);
        QVERIFY(stop);
        const auto docs = op->takenDocuments();
        QCOMPARE(docs.size(), 2);
        int lookups = 0;
        for (const auto& r : op->http().requests())
            lookups += r.path.startsWith(u"/api/v4/true-api/doc/"_s) ? 1 : 0;
        QCOMPARE(lookups, esc ? 0 : 2);
        const QString done = u"Документ успешно обработан"_s;
        QCOMPARE(column(15), (esc ? QStringList{QString(), QString()} : QStringList{done, done}));
        const QString skipped = u"Ожидание прервано: результат обработки не проверен для документов:\r\n"_s +
                                docs[0].id + u"\r\n"_s + docs[1].id +
                                u"\r\nСмотрите результат в журнале документов"_s;
        QCOMPARE(told.contains(skipped), esc);
        QFile f(platform::homePath(u"Protokol_WB_15.12.2026.txt"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(platform::fromCp1251(f.readAll()).contains(skipped), esc);
    }

    // A sale whose price cell is empty is named when the report is opened, and its
    // receipt is not sent: a sale is never withdrawn at zero. The other receipts go.
    void withdrawalWithoutPrice()
    {
        signIn();
        for (int i : {1, 2})
            statuses[code(i)] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s,
                              {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, QString()),
                               sale(code(2), u"R2"_s, u"12.05.2024"_s, u"5"_s)}}}));
        QVERIFY(prompt->texts().last().contains(u"Не указана цена в строках таблицы: 1\r\n"_s));
        QCOMPARE(column(8), (QStringList{QString(), u"5,00"_s}));
        m->sbCheckWBClick();
        QCOMPARE(column(1), (QStringList{code(1), code(2)}));

        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbVivodWBClick();
        const QString refused = u"Не указана цена в строке 1. Документ по этому чеку не создан"_s;
        QVERIFY(prompt->texts().contains(refused));
        const auto docs = op->takenDocuments();
        QCOMPARE(docs.size(), 1);
        QVERIFY(docs[0].document.endsWith("\"products\":[{\"cis\":\"" + code(2).toUtf8() +
                                          "\",\"product_cost\":\"500\"}]}"));
        QCOMPARE(m->sgKod->Cells(14, 0), refused);
        QVERIFY(prompt->verifyDone());
        testsupport::screenshot(m, u"mpreports-without-price.png"_s);
    }

    // A serial that holds "-91" is kept whole, found by the operator and withdrawn; a
    // code whose written separator is not where the group's code ends is left out and
    // its row named, never cut into a code the operator does not know.
    void codesWithWrittenSeparators()
    {
        signIn();
        const QString serial91 = u"010460123456789021AB-91CDEFGHIJ"_s;
        statuses[serial91] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook(
            {{u"КИЗ"_s,
              {wbTitleRow(), sale(serial91 + u"?91EE10?92abcd"_s, u"R1"_s, u"12.05.2024"_s, u"10"_s),
               sale(u"010460123456789021ab-93cdef3103000123"_s, u"R2"_s, u"12.05.2024"_s, u"10"_s)}}}));
        QVERIFY(prompt->texts().last().contains(u"Не загружены строки отчета: 3\r\n"_s));
        QCOMPARE(column(1), QStringList{serial91});
        QCOMPARE(column(2), QStringList{u"\x1d"
                                        u"91EE10\x1d"
                                        u"92abcd"_s});
        m->sbCheckWBClick();
        QCOMPARE(column(1), QStringList{serial91});
        QVERIFY(m->sbVivodWB->isEnabled());
        testsupport::screenshot(m, u"mpreports-serial-91.png"_s);

        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbVivodWBClick();
        const auto docs = op->takenDocuments();
        QCOMPARE(docs.size(), 1);
        QVERIFY(
            docs[0].document.contains("{\"cis\":\"" + serial91.toUtf8() + "\",\"product_cost\":\"1000\"}"));
    }

    // "Вывод" waits for a control: right after a report is opened it is disabled and a
    // press sends nothing to the operator, so a code the control would remove (a wrong
    // operation, one already retired) cannot go; once the control leaves codes it is
    // enabled.
    void withdrawalWaitsForControl_data()
    {
        QTest::addColumn<bool>("ozon");
        QTest::newRow("Wildberries") << false;
        QTest::newRow("OZON") << true;
    }

    void withdrawalWaitsForControl()
    {
        QFETCH(bool, ozon);
        signIn();
        testsupport::FakePlaces places(op->http(), [](const QString&) { return true; });
        places.setPlaces(u"lp"_s, moscowPlace());
        for (int i : {1, 2, 3})
            statuses[code(i)] = {u"INTRODUCED"_s, kOrg};
        statuses[code(2)].first = u"RETIRED"_s;
        if (ozon) {
            openOzonReport({code(1), code(2)});
        } else {
            openReport(
                workbook({{u"КИЗ"_s,
                           {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s),
                            sale(code(2), u"R2"_s, u"12.05.2024"_s, u"10"_s),
                            sale(code(3), u"R3"_s, u"12.05.2024"_s, u"10"_s, u"Возврат в оборот"_s)}}}));
        }
        m->show();
        QVERIFY(m->sbCheckWB->isEnabled());
        QVERIFY(!m->sbVivodWB->isEnabled());
        prompt->clearRecord();
        QTest::mouseClick(m->sbVivodWB, Qt::LeftButton);
        platform::pumpEvents();
        QVERIFY(prompt->texts().isEmpty());
        QVERIFY(op->takenDocuments().isEmpty());

        m->sbCheckWBClick();
        QCOMPARE(column(1), QStringList{code(1)});
        QVERIFY(m->sbVivodWB->isEnabled());
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        QTest::mouseClick(m->sbVivodWB, Qt::LeftButton);
        const auto docs = op->takenDocuments();
        QCOMPARE(docs.size(), 1);
        QVERIFY(docs[0].document.contains("{\"cis\":\"" + code(1).toUtf8() + "\""));
        QVERIFY(!docs[0].document.contains(code(2).toUtf8()));
    }

    // The report's file, whichever marketplace made it, is named in the status bar as
    // it is opened and heads the control's protocol.
    void reportFileNamed_data()
    {
        QTest::addColumn<bool>("ozon");
        QTest::newRow("Wildberries") << false;
        QTest::newRow("OZON") << true;
    }
    void reportFileNamed()
    {
        QFETCH(bool, ozon);
        signIn();
        testsupport::FakePlaces places(op->http(), [](const QString&) { return true; });
        places.setPlaces(u"lp"_s, moscowPlace());
        statuses[code(1)] = {u"INTRODUCED"_s, kOrg};
        QString path;
        if (ozon) {
            path = openOzonReport({code(1)});
        } else {
            path = workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s)}}});
            openReport(path);
        }
        QCOMPARE(m->sBarPanel0->text(), u"Загружен файл: "_s);
        QCOMPARE(m->sBarPanel1->text(), path);
        m->sbCheckWBClick();
        QCOMPARE(column(1), QStringList{code(1)});
        const QStringList protocol = m->mmWB->toPlainText().split(u'\n');
        QCOMPARE(protocol.value(1), ozon ? u"ПРОТОКОЛ ПРОВЕРКИ И ВЫГРУЗКИ ФАЙЛА ОТ OZON"_s
                                         : u"ПРОТОКОЛ ПРОВЕРКИ И ВЫГРУЗКИ ФАЙЛА ОТ WILDBERRIES"_s);
        QCOMPARE(protocol.value(2), u"Проверяем файл:           "_s + path);
        QCOMPARE(m->sBarPanel1->text(), path);
    }

    // A sending in which the operator refused every document made none: there is no
    // result to look up, so nothing asks for one; the protocol with the refusal is kept.
    void refusedWithdrawalAsksNothing()
    {
        signIn();
        statuses[code(1)] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s)}}}));
        m->sbCheckWBClick();
        QVERIFY(m->sbVivodWB->isEnabled());
        const QString why = u"Документ с номером R1 уже зарегистрирован"_s;
        op->http().on(
            u"POST"_s, u"/api/v3/true-api/lk/documents/create"_s, [why](const testsupport::RecordedRequest&) {
                return testsupport::FakeResponse::json(json{{"error_message", why.toStdString()}}, 400);
            });
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK); // send?
        m->sbVivodWBClick();
        QVERIFY(prompt->verifyDone());
        QVERIFY(op->takenDocuments().isEmpty());
        const QString refused = m->sgKod->Cells(14, 0);
        QVERIFY2(refused.startsWith(u"Ошибка создания документа ВЫВОД ИЗ ОБОРОТА"_s) && refused.contains(why),
                 qPrintable(refused));
        for (const auto& r : op->http().requests())
            QVERIFY2(!r.path.startsWith(u"/api/v4/true-api/doc/"_s), qPrintable(r.path));
        const QString file = platform::homePath(u"Protokol_WB_15.12.2026.txt"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(platform::fromCp1251(f.readAll()).contains(refused));
        QVERIFY(m->mmWB->toPlainText().endsWith(u"Протокол отправки успешно сохранен в файл "_s + file));
    }

    // "Контроль" checks a report once: after it, after "Вывод" and after a box closes
    // over the main window (its activation runs the command enabling) it stays
    // disabled while the checked codes are in the grid; the next report enables it.
    void controlOncePerReport()
    {
        signIn();
        statuses[code(1)] = {u"INTRODUCED"_s, kOrg};
        const QString path =
            workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s)}}});
        openReport(path);
        QVERIFY(m->sbCheckWB->isEnabled());
        m->sbCheckWB->click();
        QCOMPARE(column(1), QStringList{code(1)});
        QVERIFY(!m->sbCheckWB->isEnabled());
        m->FormActivate();
        QVERIFY(!m->sbCheckWB->isEnabled());

        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbVivodWB->click();
        QCOMPARE(op->takenDocuments().size(), 1);
        QCOMPARE(column(1), QStringList{code(1)});
        QVERIFY(!m->sbCheckWB->isEnabled());
        m->FormActivate();
        QVERIFY(!m->sbCheckWB->isEnabled());

        openReport(path);
        QVERIFY(m->sbCheckWB->isEnabled());
    }

    // A report cleared with "Очистить" and a plain code file opened: the withdrawal tab
    // takes its reason's own layout back (the price, the place of activity last used
    // for plain codes, the kind), and the document carries what the tab shows, nothing
    // of the report's hidden fields (the report's place, the locked kind).
    void reportLayoutGoesWithTheReport()
    {
        signIn();
        const QString plainFias = u"3f7a9e12-5b6c-4d8e-9f01-23456789abcd"_s;
        const QString plainKpp = u"770702002"_s;
        IniFiles::TIniFile ini(platform::settingsFile());
        ini.WriteString(kOrg, u"fias_lp"_s, plainFias);
        ini.WriteString(kOrg, u"kpp_lp"_s, plainKpp);
        statuses[code(1)] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s)}}}));
        m->sbCheckWBClick();
        // The report's place, in a panel the report hides.
        QCOMPARE(m->acbFiasReceipt->currentText(), kFias);
        QVERIFY(m->pFiasAdr->isHidden() && m->pDopKKT->isHidden() && !m->cbVidDoc->isEnabled());

        m->btnClear->trigger();
        const QString codes = home->write(u"codes.txt"_s, (code(2) + u"\r\n"_s).toUtf8());
        prompt->expectFiles({codes});
        m->OpenFileExecute();
        QCOMPARE(column(1), QStringList{code(2)});
        QVERIFY(m->pWB->isHidden());
        QCOMPARE(m->cbPrichina->currentText(), u"Дистанционная продажа"_s);
        QVERIFY(m->cbPrichina->isEnabled());
        QVERIFY(m->cbVidDoc->isEnabled());
        QCOMPARE(m->cbVidDoc->currentText(), u"Не указывать"_s);
        QVERIFY2(!m->pDopKKT->isHidden(), "the price is shown");
        QVERIFY2(!m->pFiasAdr->isHidden(), "the place is shown");
        QCOMPARE(m->acbFiasReceipt->currentText(), plainFias);
        QCOMPARE(m->acbKppReceipt->currentText(), plainKpp);
        QVERIFY(m->sbVivod->isEnabled());
        testsupport::screenshot(m, u"mpreports-after-report.png"_s);

        m->edPriceWB->clear();
        QTest::keyClicks(m->edPriceWB, u"150"_s);
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->sbVivodClick();
        const auto docs = op->takenDocuments();
        QCOMPARE(docs.size(), 1);
        const QString body = QString::fromUtf8(docs[0].document);
        QVERIFY2(body.contains(u"\"fias_id\":\""_s + plainFias + u"\",\"kpp\":\""_s + plainKpp + u'"'),
                 qPrintable(body));
        QVERIFY2(!body.contains(kFias) && !body.contains(kKpp), qPrintable(body));
        QVERIFY2(body.contains(u"{\"cis\":\""_s + code(2) + u"\",\"product_cost\":\"15000\"}"_s),
                 qPrintable(body));

        // The report opened again takes its whole layout back, its receipt's number and
        // date among it, whatever kind the plain codes left.
        m->btnClear->trigger();
        openReport(workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"10"_s)}}}));
        QVERIFY(!m->cbVidDoc->isEnabled());
        QVERIFY2(m->DocVivod->isVisibleTo(m) && m->DateSpisan->isVisibleTo(m),
                 "the receipt's number is shown");
        QCOMPARE(m->DocVivod->text(), u"R1"_s);
    }

    // An OZON report's control whose request for the places of activity the operator
    // refuses (the token): the user is told what failed, and nothing more.
    void ozonControlWithRefusedToken()
    {
        signIn();
        testsupport::FakePlaces places(op->http(), [](const QString&) { return false; });
        openOzonReport({code(1)});
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::OZ);
        QCOMPARE(column(1), QStringList{code(1)});

        prompt->clearRecord();
        m->sbCheckWBClick();
        const QStringList told = prompt->texts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith(u"Ошибка (401) при выполнении запроса"_s));
        QCOMPARE(column(1), QStringList{code(1)});
    }

    // A signature that cannot be made stops the sending with that reason, not with
    // the unreachable operator's.
    void withdrawalWithoutCertificate()
    {
        signIn();
        statuses[code(1)] = {u"INTRODUCED"_s, kOrg};
        openReport(workbook({{u"КИЗ"_s, {wbTitleRow(), sale(code(1), u"R1"_s, u"12.05.2024"_s, u"1"_s)}}}));
        m->sbCheckWBClick();
        QDir(home->file(u"Certificates"_s)).removeRecursively();
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);
        m->sbVivodWBClick();
        QVERIFY(op->takenDocuments().isEmpty());
        QVERIFY(!prompt->texts().contains(u"Сервер честного знака не доступен или отсутствует интернет"_s));
        QCOMPARE(m->sgKod->Cells(14, 0), prompt->texts().last());
        QVERIFY(!QFile::exists(platform::homePath(u"Protokol_WB_15.12.2026.txt"_s)));
    }

    // An acceptance act: its codes into the grid, the shipment tab with the buyer it
    // names, the UPD editor prepared as a 5.03 draft on the act.
    void acceptanceAct()
    {
        signIn();
        QList<QStringList> rows(14, QStringList(10));
        rows[1][2] = u"Акт приемки товара № 4512"_s;
        rows[2][6] = u"\"12\" 05 2024"_s;
        rows[4][3] = u"Покупатель: ООО \"Вайлдберриз\", ИНН 7721546864"_s;
        rows[6] = QStringList{u"№"_s,      u"Наименование"_s, QString(),     u"Баркод"_s, u"Артикул"_s,
                              u"Размер"_s, u"КИЗ"_s,          u"Упаковка"_s, u"Кол-во"_s, u"Прочее"_s};
        rows[7] =
            QStringList{u"1"_s,    u"Платье"_s, QString(), u"2000000000013"_s, u"A-1"_s, u"42"_s, code(1),
                        QString(), u"1"_s,      u"x"_s};
        rows[8] = QStringList{u"2"_s,    u"Юбка"_s, QString(), u"2000000000020"_s, u"B-2"_s, u"44"_s, code(2),
                              QString(), u"1"_s,    u"x"_s};
        rows[13][1] = u"Подпись"_s;
        openReport(workbook({{u"Акт"_s, rows}}));
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(column(1), (QStringList{code(1), code(2)}));
        QCOMPARE(column(5), (QStringList{u"Платье"_s, u"Юбка"_s}));
        QCOMPARE(column(10), (QStringList{u"2000000000013"_s, u"2000000000020"_s}));
        QCOMPARE(m->sgKodZ->Cells(6, 0), u"Артикул продавца"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsShipment);
        QVERIFY(m->cbEDO->isChecked());
        QCOMPARE(m->INN_Resiv->text(), u"7721546864"_s);
        QCOMPARE(m->edName_Resiv->text(), u"ООО \"Вайлдберриз\""_s);
        QCOMPARE(EDO_OutForm->edNamedok->text(), u"Акт приемки товара"_s);
        QCOMPARE(EDO_OutForm->edNamberdok->text(), u"4512"_s);
        QCOMPARE(EDO_OutForm->dtpDateDok->date(), QDate(2024, 5, 12));
        QCOMPARE(EDO_OutForm->cbVidDoc->currentText(), u"Первичный документ"_s);
        QCOMPARE(EDO_OutForm->cbFormatSF->currentText(), u"5.03"_s);
        QCOMPARE(EDO_OutForm->cbOborot->currentText(), u"00005-Передача агенту"_s);
        QVERIFY(m->cbNameWB->isChecked() && m->cbNameWB->isEnabled());
        QVERIFY(!EDO_OutForm->cbMono->isChecked());
        testsupport::screenshot(m, u"mpreports-act.png"_s);
    }

    // A buyout notice: its lines with their VAT in the UPD editor, which opens at
    // once; the grid is cleared when it closes.
    void buyoutNotice()
    {
        signIn();
        QList<QStringList> rows(14, QStringList(6));
        rows[2][1] = u"УВЕДОМЛЕНИЕ О ВЫКУПЕ № 77-1 от 2024-05-20"_s;
        rows[5] = QStringList{u"№"_s, u"Код"_s, u"Наименование"_s, u"Кол-во"_s, u"Сумма выкупа"_s, u"НДС"_s};
        rows[6] = QStringList{u"1"_s, u"123"_s, u"Платье"_s, u"2"_s, u"1200"_s, u"20%"_s};
        rows[7] = QStringList{u"2"_s, u"124"_s, u"Юбка"_s, u"1"_s, u"550.5"_s, u"10%"_s};
        rows[8] = QStringList{u"Итого:"_s, QString(), QString(), QString(), u"1750,5"_s, QString()};
        rows[13][1] = u"Подпись"_s;
        QList<QStringList> lines;
        QString key, name, number;
        QDate date;
        whenShown(EDO_OutForm, [&] {
            for (int r = 1; r < EDO_OutForm->sgEDO->RowCount(); ++r)
                lines << EDO_OutForm->sgEDO->Rows(r);
            key = EDO_OutForm->edEDO_id->text();
            name = EDO_OutForm->edNamedok->text();
            number = EDO_OutForm->edNamberdok->text();
            date = EDO_OutForm->dtpDateDok->date();
            testsupport::screenshot(EDO_OutForm, u"mpreports-buyout.png"_s);
            EDO_OutForm->reject();
        });
        openReport(workbook({{u"Уведомление"_s, rows}}));
        QCOMPARE(key, u"vikupWB"_s);
        QCOMPARE(name, u"Уведомление о выкупе"_s);
        QCOMPARE(number, u" 77-1"_s);
        QCOMPARE(date, QDate(2024, 5, 20));
        QCOMPARE(lines.size(), 2);
        const auto cellsOf = [](const QStringList& l) {
            return QStringList{l[0], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[12], l[14]};
        };
        QCOMPARE(cellsOf(lines[0]),
                 (QStringList{u"1"_s, u"Платье 123"_s, u"2"_s, u"шт"_s, u"500,00"_s, u"1000,00"_s, u"20%"_s,
                              u"200,00"_s, u"1200"_s, u"123"_s, u"1"_s}));
        QCOMPARE(cellsOf(lines[1]),
                 (QStringList{u"2"_s, u"Юбка 124"_s, u"1"_s, u"шт"_s, u"500,45"_s, u"500,45"_s, u"10%"_s,
                              u"50,05"_s, u"550,5"_s, u"124"_s, u"1"_s}));
        QCOMPARE(m->INN_Resiv->text(), u"9714053621"_s);
        QCOMPARE(m->DateDoc->date(), QDate(2024, 5, 20));
        QVERIFY(m->sgKod->Cells(1, 0).isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestMpReports)
#include "tst_mpreports.moc"
