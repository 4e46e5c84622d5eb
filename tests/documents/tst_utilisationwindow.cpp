/*
 * Drives the utilisation tab by calling the main window's handlers directly, then checks what
 * reached the fake services, what was stored and what the window shows. One fake HTTP server,
 * owned by op, plays the hosts named in the settings; the order station, the places and the
 * suggestion service add their answers to it. init() builds the fakes and the signing key,
 * startWindows() writes the settings and creates the windows, and the test then fills the grid.
 * Dialog answers and files are queued on prompt before the handler that asks for them, in the
 * order of the questions. cleanup() takes the windows down before the fakes they talk to.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "documents/ModFrm.h"
#include "documents/ReportList.h"
#include "operator/SUZ_Form.h"
#include "operator/Vocabularies.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "support/CmsCheck.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/FakeOrderStation.h"
#include "support/FakePlaces.h"
#include "support/FakeSuggestions.h"
#include "support/Python.h"
#include "support/RecordingTray.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

// Ten digits stand for an organisation and twelve for an individual; newPlace() tells the two
// apart by this length. The INN also names the settings section that startWindows() writes and the
// tests read back.
const QString kOrg = u"7707083893"_s;
const QString kPerson = u"500100732259"_s;
const QString kFias = u"0c5b2444-70a0-4932-980c-b4dc0d3f02b5"_s;
// Goes both into the settings as DaDataToken and into the fake suggestion service, so the two must
// stay equal.
const QString kSuggestToken = u"0123456789abcdef0123456789abcdef01234567"_s;
const QString GS = QString(QChar(29));

// A code of the group's length with a serial from n, and its full tail.
QString code(int length, int n)
{
    // "01", a 14-digit GTIN, "21" and a six-digit serial make 24 characters, so code(24, 1) gets
    // no padding and code(31, 2) ends in seven x. A length below 24 does not shorten the code. The
    // GTIN takes positions 2 to 15, which is why tests swap it with replace(2, 14, ...).
    QString c = u"0104600000000017"_s + u"21"_s + QString::number(n).rightJustified(6, u'0');
    while (c.size() < length)
        c += u'x';
    return c;
}
// The part of a marking code after the serial: groups 91 and 92, each led by a separator. The grid
// keeps it in its own column, while a report sends code and tail as one string.
const QString kTail = GS + u"91EE10"_s + GS + u"92dGVzdA=="_s;

using testsupport::screenshot;

} // namespace

// The tab "Нанесение" against the fake order station, operator and suggestion
// service: reports sent signed and recorded, the template parts, the status
// pre-check, the polling to the receipt, and the places of activity with TModFrm.
class TestUtilisationWindow : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Station, places and suggestions are built on op->http(), so they must be created after op
    // and released before it.
    std::unique_ptr<testsupport::FakeOrderStation> station;
    std::unique_ptr<testsupport::FakePlaces> places;
    std::unique_ptr<testsupport::FakeSuggestions> suggestions;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;
    std::unique_ptr<testsupport::RecordingTray> tray;

    // Not owned: points at the global window between startWindows() and cleanup(), and is null
    // outside that span.
    TMarkirovka* m = nullptr;

    // Writes a settings file for the given INN, creates the windows and brings the tab to a known
    // state: the product group chosen, the status check off, today as production date. Needs
    // init() to have run, because the server address and the certificate thumbprint come from
    // there.
    void startWindows(const QString& inn, const QString& groupCaption)
    {
        // One hour ahead, so the stored tokens carry a date that is still to come while the test
        // runs.
        const QString later = QDateTime::currentDateTime().addSecs(3600).toString(u"dd.MM.yyyy hh:mm:00"_s);
        const QString base = op->baseUrl();
        // The multi-argument arg() fills the placeholders in one pass, so a value containing a
        // percent sign is not expanded again. %1 appears twice: as the user's INN and as the name
        // of the section with the order station's credentials. %4 sends three hosts and the
        // suggestion service to the one fake server.
        QString ini =
            u"[Ovner]\nINN=%1\nUser=ООО Ромашка\n[CRPT]\nThumbPrint=%2\nTokenCRPT=tok\nTokenDate=%3\n"
            u"[%1]\nOMS_ID=oms-42\nIdConnect=0f8fad5b-d9cb-469f-a165-70867728950e\nToken=stored-token\n"
            u"TokDate=%3\n[Hosts]\nTrueApi=%4\nSUZ=%4\nNationalCatalog=%4\nDaData=%4\nDaDataToken=%5\n"_s.arg(
                inn, signer->thumbprint(), later, base, kSuggestToken);
        // Settings are stored with Windows line ends and in code page 1251, since the user name is
        // Cyrillic. The file has to be in place before createForms(), so that the windows find it
        // when they start.
        ini.replace(u"\n"_s, u"\r\n"_s);
        home->write(u"Textorian.ini"_s, platform::toCp1251(ini));
        createForms();
        m = Markirovka;
        QVERIFY(m);
        // The same value the fake places service accepts in init().
        Shoes::TokenCRPT = u"tok"_s;
        // The group is looked up by its caption, so a renamed group fails here with that caption
        // in the message instead of silently testing another group.
        const int i = m->cbGrupp->findText(groupCaption);
        QVERIFY2(i >= 0, qPrintable(groupCaption));
        m->cbGrupp->setCurrentIndex(i);
        // The selection handler is called by hand after the index is set, so the panels of the
        // group do not depend on the combo box raising the event itself.
        m->cbGruppSelect();
        // With the check off, a report goes out without the code statuses being asked first;
        // statusPreCheck() turns it on again.
        m->cbCheckUtil->setChecked(false);
        m->dtpProduce->setDate(QDate::currentDate());
        m->PageControl1->setCurrentWidget(m->tsUtilisation);
    }

    // Fills the grid with a number from 1, the code and its tail, one row per code. Setting three
    // columns also drops the error, status and result columns 3 and 4 that an earlier send in the
    // same test may have added.
    void fillGrid(const QStringList& codes, const QString& tail = kTail)
    {
        m->sgKod->setColCount(3);
        m->sgKod->setRowCount(int(codes.size()));
        for (int row = 0; row < codes.size(); ++row)
            m->sgKod->setRows(row, {QString::number(row + 1), codes.at(row), tail});
    }

    // The non-empty lines of the stored report list. The first one is not a report: a single
    // report gives two lines, with its "id=" entry at index 1.
    QStringList reportLines() const
    {
        QStringList lines =
            QString::fromLatin1(home->read(u"reports.ini"_s)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        return lines;
    }

    // The code statuses the operator gives, by code.
    void setStatuses(const QMap<QString, QString>& statuses)
    {
        // The map is captured by value because the handler runs long after this call has returned.
        // Codes are looked up as they arrive in the request, so the keys must be codes without the
        // tail; a code that is not in the map gets an empty status. The answer keeps the order of
        // the request.
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                      [statuses](const testsupport::RecordedRequest& r) {
                          json answer = json::array();
                          for (const auto& c : json::parse(r.body.toStdString())) {
                              const QString cis = QString::fromStdString(c.get<std::string>());
                              json e = testsupport::defaultCisInfo(cis);
                              e["cisInfo"]["status"] = statuses.value(cis).toStdString();
                              answer.push_back(e);
                          }
                          return testsupport::FakeResponse::json(answer);
                      });
    }

private slots:
    // The order matters: startSession() first, since the signer keeps its files under home; then
    // op, whose server the other services register on. "stored-token" and "tok" must match Token
    // and TokenCRPT in the settings that startWindows() writes.
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        station = std::make_unique<testsupport::FakeOrderStation>(op->http());
        station->acceptToken(u"stored-token"_s);
        places = std::make_unique<testsupport::FakePlaces>(op->http(),
                                                           [](const QString& t) { return t == u"tok"_s; });
        suggestions = std::make_unique<testsupport::FakeSuggestions>(op->http(), kSuggestToken);
        // A key pair made for the test, placed in the session's Certificates folder; its
        // thumbprint goes into the settings, which is how the application picks the certificate to
        // sign with.
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
        tray = std::make_unique<testsupport::RecordingTray>();
    }
    // endSession() comes first, while the fakes are still there for the windows to use. The
    // services go before op because they were built on its server.
    void cleanup()
    {
        endSession();
        tray.reset();
        station.reset();
        places.reset();
        suggestions.reset();
        op.reset();
        signer.reset();
        m = nullptr;
    }

    // A radio report of an individual carries the FIAS id; the body the station got
    // is the one the window built, and its "X-Signature" verifies over it with
    // openssl. The report is recorded and the place remembered.
    void radioReportIsSignedAndRecorded()
    {
        // The twelve-digit INN is what makes this an individual, whose radio report names its
        // place by "fiasId" and carries no KPP.
        startWindows(kPerson, u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        fillGrid({code(38, 1)});
        m->acbFiasUtil->setEditText(kFias);
        m->acbAdresUtil->setEditText(u"г Москва"_s);
        QVERIFY(!m->pFiasUtil->isHidden());
        QVERIFY(m->pAlk->isHidden());
        screenshot(m, u"utilisation-radio.png"_s);
        // The first answer lets the report go, the second declines to wait for the receipt. That
        // second answer is why the poll timer is found stopped at the end.
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // receipt?
        m->sbOtchetClick();
        QCOMPARE(station->reports().size(), 1);
        // Compared byte for byte, so the order of the keys, the escaped separators and the absence
        // of an expiration date are part of the check. The production date is today's, as set by
        // startWindows().
        const QByteArray expected =
            (u"{\"productGroup\":\"radio\",\"sntins\":[\""_s + code(38, 1) +
             u"\\u001d91EE10\\u001d92dGVzdA==\"],\"attributes\":{\"productionDate\":\""_s +
             QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u"\",\"fiasId\":\""_s + kFias + u"\"}}"_s)
                .toUtf8();
        QCOMPARE(station->reports().first(), expected);
        // The first request to the report path, or an empty record if none came; the signature
        // check that follows then fails instead of reading past the list.
        const testsupport::RecordedRequest sent = [&] {
            for (const auto& r : op->http().requests())
                if (r.path == u"/api/v3/utilisation"_s)
                    return r;
            return testsupport::RecordedRequest();
        }();
        // The signature is detached, so it has to be checked over the exact bytes received.
        // Parsing the body and writing it again could change them and break the match.
        QVERIFY(
            testsupport::cms::opensslVerifiesDetached(sent.header("X-Signature"), sent.body, home->path()));

        // An entry of the list is "id=time", and the id is a UUID of 36 characters, so left(36)
        // cuts off the time.
        const QString id = m->cbRep->currentText().left(36);
        QCOMPARE(id.size(), 36);
        QCOMPARE(reportLines().size(), 2);
        QVERIFY(reportLines().at(1).startsWith(id + u'='));
        QCOMPARE(AppSettings::read(kPerson, AppSettings::LastReport), m->cbRep->currentText());
        // The place is stored under the user's INN with the product group in the key: "radio"
        // gives fias_radio and adres_radio. A place used for another group therefore keeps its own
        // entry.
        QCOMPARE(AppSettings::read(kPerson, u"fias_radio"_s), kFias);
        QCOMPARE(AppSettings::read(kPerson, u"adres_radio"_s), u"г Москва"_s);
        QVERIFY(prompt->lastText().startsWith(u"Отчет о нанесении "_s + id + u" отправлен. Его статус: "_s));
        QVERIFY(!m->tmOtchet->isActive());
    }

    // Bad codes and too many rows stop the report before anything is sent.
    void badInputIsNotSent()
    {
        // The chemistry group takes codes of 24 characters: code(24, 1) fits, while code(31, 2) is
        // seven too long. So just the second row, index 1, gets the flag in column 3 and the
        // reason in column 4.
        startWindows(kOrg, u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        fillGrid({code(24, 1), code(31, 2)});
        m->sbOtchetClick();
        QCOMPARE(m->sgKod->Cells(3, 1), u"ERROR"_s);
        QCOMPARE(m->sgKod->Cells(4, 1), u"Длина кода ТГ chemistry должна быть 24 символа"_s);
        QCOMPARE(m->sgKod->Cells(3, 0), QString());
        QVERIFY(prompt->lastText().startsWith(u"Не все коды в таблице (1) корректны"_s));
        // One row above the limit of 30000. The grid still holds the code of wrong length, yet the
        // message is about the count, so the count is checked before the codes.
        m->sgKod->setRowCount(30001);
        m->sbOtchetClick();
        QVERIFY(prompt->lastText().startsWith(u"Количество кодов в отчете не должно превышать 30000"_s));
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/utilisation"_s), 0);
        // The list file is first written when a report has been accepted, so it must not exist
        // after two refused attempts.
        QVERIFY(!QFile::exists(home->file(u"reports.ini"_s)));
    }

    // A template filled in Excel for two GTINs of different production dates: read
    // into the grid, then two reports, two lines in reports.ini and one closing message
    // with the counts; the list of sent reports is untouched.
    void templateOfTwoDates()
    {
        startWindows(kOrg, u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        // Same layout as the other codes but with a second GTIN, so the three rows hold two
        // products: codes 1 and 3 share one, code 2 has the other.
        QString other = code(31, 2);
        other.replace(2, 14, u"04600000000024"_s);
        fillGrid({code(31, 1), other, code(31, 3)});
        // Index 5 is the choice that takes the dates from a template; its handler switches to the
        // template tab and fills the table there.
        m->cbVidSrok->setCurrentIndex(5);
        m->cbVidSrokSelect();
        QCOMPARE(m->PageControl1->currentWidget(), m->tsShablon);
        // A heading and one row for each of the two GTINs, not one for each of the three codes.
        QCOMPARE(m->sgUtil->RowCount(), 3);
        const QString book = home->file(u"filled.xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_util_template.py"_s,
                               {book, u"04600000000017"_s, u"04600000000024"_s}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The file must be queued before the button is pressed, because the handler asks for it at
        // once.
        prompt->expectFile(book);
        m->SpeedButton3Click();
        prompt->expectAnswer(ModalResult::OK);
        m->sbOtchetClick();
        // Codes are grouped by their dates, and the earlier production date goes first: the report
        // of 2026-02-01 precedes the one of 2026-03-15 although its GTIN stands second in the
        // template. The brace right after the first date shows that a missing expiry leaves the
        // key out instead of sending it empty.
        QCOMPARE(station->reports().size(), 2);
        QVERIFY(station->reports().at(0).contains(other.toLatin1()));
        QVERIFY(station->reports().at(0).contains("\"productionDate\":\"2026-02-01\"}"));
        QVERIFY(station->reports().at(1).contains(code(31, 1).toLatin1()));
        QVERIFY(station->reports().at(1).contains(code(31, 3).toLatin1()));
        QVERIFY(station->reports().at(1).contains(
            "\"productionDate\":\"2026-03-15\",\"expirationDate\":\"2027-03-15\""));
        QCOMPARE(reportLines().size(), 3);
        // One question before sending and one closing message: with several reports the receipt
        // question is not put.
        QCOMPARE(prompt->texts().size(), 2);
        QVERIFY(prompt->lastText().startsWith(u"Все отчеты успешно отправлены."_s));
        QVERIFY(prompt->lastText().endsWith(u"Принято отчетов: 2, отклонено: 0"_s));
        QCOMPARE(m->cbRep->count(), 0);
    }

    // Dates typed into the template as text: "d.m.yyyy" and "yyyy-mm-dd" go out as
    // "yyyy-mm-dd"; a day the calendar lacks or a text that is no date stops the send
    // with its row, and nothing reaches the station.
    void templateDatesAsTyped()
    {
        startWindows(kOrg, u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        QString other = code(31, 2);
        other.replace(2, 14, u"04600000000024"_s);
        fillGrid({code(31, 1), other});
        m->cbVidSrok->setCurrentIndex(5);
        m->cbVidSrokSelect();
        // Saves a workbook with the template's headings and two rows, one per GTIN, and returns
        // its path. The arguments supply the cells from the third column on: the production date,
        // then the expiry date, where an empty string leaves the product without one.
        const auto writeTemplate = [&](const QString& name, const QStringList& first,
                                       const QStringList& second) {
            platform::XlsxWriter book;
            book.appendRow({u"№"_s, u"ГТИН"_s, u"Дата производства"_s, u"Дата окончания срока годности"_s});
            book.appendRow(QStringList{u"1"_s, u"04600000000017"_s} + first);
            book.appendRow(QStringList{u"2"_s, u"04600000000024"_s} + second);
            const QString path = home->file(name);
            QString error;
            // QVERIFY2 leaves a function by a plain return, which does not compile in a lambda
            // that returns a QString. The inner lambda returns nothing, so the check can stand
            // there.
            [&] { QVERIFY2(book.save(path, &error), qPrintable(error)); }();
            return path;
        };

        prompt->expectFile(
            writeTemplate(u"typed.xlsx"_s, {u"5.1.2025"_s, u"5.1.2026"_s}, {u"2024-01-05"_s, {}}));
        m->SpeedButton3Click();
        // Column 4 shows the production date in one form whichever way it was typed: "5.1.2025" is
        // padded to 05.01.2025 and "2024-01-05" is turned round.
        QCOMPARE(m->sgKod->Cells(4, 0), u"05.01.2025"_s);
        QCOMPARE(m->sgKod->Cells(4, 1), u"05.01.2024"_s);
        prompt->expectAnswer(ModalResult::OK);
        m->sbOtchetClick();
        QCOMPARE(station->reports().size(), 2);
        // The bodies are joined so that the dates are checked without fixing which of the two
        // reports went first.
        const QByteArray both = station->reports().join('\n');
        QVERIFY(both.contains("\"productionDate\":\"2025-01-05\",\"expirationDate\":\"2026-01-05\""));
        QVERIFY(both.contains("\"productionDate\":\"2024-01-05\"}"));

        // One faulty template: the date cells of its two rows and the first line of the message it
        // must cause.
        struct Bad
        {
            QStringList first, second;
            QString text;
        };
        // The three cases are a month 13, slashes as separators in the expiry column, and a dashed
        // date without leading zeros. The last shows that the two forms differ: "5.1.2025" is
        // accepted with single digits, "2026-2-1" is not. The faults in row 2 follow a good row 1,
        // so the row number in the message is tested too.
        const QList<Bad> bads{
            {{u"01.13.2026"_s, {}},
             {u"01.02.2026"_s, {}},
             u"Неверная дата производства в строке 1: \"01.13.2026\""_s},
            {{u"01.02.2026"_s, {}},
             {u"01.02.2026"_s, u"31/12/2027"_s},
             u"Неверная дата окончания срока годности в строке 2: \"31/12/2027\""_s},
            {{u"01.02.2026"_s, {}},
             {u"2026-2-1"_s, {}},
             u"Неверная дата производства в строке 2: \"2026-2-1\""_s},
        };
        for (const Bad& bad : bads) {
            // Forgets the messages of the previous round, so that lastText() can come from this
            // one alone.
            prompt->clearRecord();
            prompt->expectFile(writeTemplate(u"bad.xlsx"_s, bad.first, bad.second));
            m->SpeedButton3Click();
            // Loading happens on the template tab. Moving away first is what makes the later check
            // meaningful: it passes when the refused send itself goes back there.
            m->PageControl1->setCurrentWidget(m->tsUtilisation);
            m->sbOtchetClick();
            QCOMPARE(prompt->lastText(), bad.text + u"\r\nДата указывается как дд.мм.гггг или гггг-мм-дд\r\n"
                                                    u"Проверьте таблицу и загрузите исправленный шаблон"_s);
            QCOMPARE(m->PageControl1->currentWidget(), m->tsShablon);
            // Still the two reports of the accepted template above; the count is not reset between
            // the parts of this test.
            QCOMPARE(station->reports().size(), 2);
        }
    }

    // With the check before sending: all codes applied opens "Ввод в оборот"; one
    // emitted code of three leaves that one row, numbered 1, and sends it.
    void statusPreCheck()
    {
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        m->cbCheckUtil->setChecked(true);
        const QStringList codes{code(31, 1), code(31, 2), code(31, 3)};
        fillGrid(codes);
        // The keys are bare codes although the grid also holds tails, so the check has to ask the
        // operator without them.
        setStatuses({{codes[0], u"APPLIED"_s}, {codes[1], u"APPLIED"_s}, {codes[2], u"APPLIED"_s}});
        m->sbOtchetClick();
        QVERIFY(prompt->lastText().contains(u"Все коды уже нанесены"_s));
        QCOMPARE(prompt->requests().last().caption, u"Подтверждение ввода в оборот"_s);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsIntroduse);
        QCOMPARE(station->reports().size(), 0);

        // The second half starts from a full grid and replaces the operator's answers. APPLIED and
        // INTRODUCED are the two statuses to be dropped, EMITTED the one that may be reported.
        fillGrid(codes);
        setStatuses({{codes[0], u"APPLIED"_s}, {codes[1], u"EMITTED"_s}, {codes[2], u"INTRODUCED"_s}});
        prompt->expectAnswer(ModalResult::Yes);    // drop the two
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // receipt?
        m->sbOtchetClick();
        QVERIFY(
            prompt->texts().join(u'|').contains(u"Часть кодов в таблице (2) не могут находиться в отчете"_s));
        QCOMPARE(m->sgKod->RowCount(), 1);
        // The code that stays was in the middle row with number 2, so a 1 here shows that the rows
        // are renumbered after the removal.
        QCOMPARE(m->sgKod->Cells(0, 0), u"1"_s);
        QCOMPARE(m->sgKod->Cells(1, 0), codes[1]);
        QCOMPARE(station->reports().size(), 1);
        QVERIFY(station->reports().first().contains(codes[1].toUtf8()));
        QVERIFY(!station->reports().first().contains(codes[0].toUtf8()));
    }

    // The polling: 1000 ms to the first poll, 60 000 ms once a status was not final,
    // also for the next report; "PARTIALLY" writes every code's result and status and
    // keeps the tab, "PROCESSED" opens "Ввод в оборот". Buttons are off meanwhile.
    void pollingToTheReceipt()
    {
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        const QStringList codes{code(31, 1), code(31, 2)};
        fillGrid(codes);
        // The statuses are handed out one per request. Sending the report already uses PENDING for
        // its message, the first poll gets IN_PROGRESS and the second PARTIALLY.
        station->setReportStatuses({u"PENDING"_s, u"IN_PROGRESS"_s, u"PARTIALLY"_s});
        // Only the second code gets a description of its own, so the two rows must end with
        // different results; the first falls back to the ordinary success text.
        station->setReceiptDescription(codes[1], u"Код уже нанесен"_s);
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/short/list"_s,
                      [](const testsupport::RecordedRequest& r) {
                          json answer = json::array();
                          for (const auto& c : json::parse(r.body.toStdString()))
                              answer.push_back(json{{"result", {{"cis", c}, {"status", "APPLIED"}}}});
                          return testsupport::FakeResponse::json(answer);
                      });
        prompt->expectAnswer(ModalResult::OK);
        // Here the receipt question is answered with OK, which starts the polling.
        prompt->expectAnswer(ModalResult::OK);
        m->sbOtchetClick();
        QVERIFY(m->tmOtchet->isActive());
        QCOMPARE(m->tmOtchet->interval(), 1000);
        QVERIFY(!m->sbOtchet->isEnabled() && !m->cbRep->isEnabled() && !m->sbKvitance->isEnabled());
        // The timer's handler is called directly, so the test does not wait out the interval of a
        // second or a minute.
        m->tmOtchetTimer();
        QVERIFY(m->tmOtchet->isActive());
        QCOMPARE(m->tmOtchet->interval(), 60000);
        const QString id = m->cbRep->currentText().left(36);
        // The expected text borrows its own ending from the balloon: section() returns what
        // follows the first ": ". So this compares the wording up to the report's id and leaves
        // the name of the status free.
        QCOMPARE(tray->lastBalloon().text, u"Cтатус отчета о нанесении "_s + id + u": "_s +
                                               tray->lastBalloon().text.section(u": "_s, 1));
        QCOMPARE(tray->lastBalloon().text.at(0), QChar(u'C')); // the Latin letter
        m->tmOtchetTimer();
        QVERIFY(!m->tmOtchet->isActive());
        QCOMPARE(m->sgKod->Cells(4, 0), u"Обработан успешно"_s);
        QCOMPARE(m->sgKod->Cells(4, 1), u"Код уже нанесен"_s);
        // The operator's APPLIED in the user's language, put there by the status request that
        // follows the receipt.
        QCOMPARE(m->sgKod->Cells(3, 1), u"НАНЕСЕН"_s);
        QVERIFY(prompt->lastText().contains(u"Отчет обработан частично"_s));
        QCOMPARE(m->PageControl1->currentWidget(), m->tsUtilisation);
        QVERIFY(m->sbOtchet->isEnabled() && m->cbRep->isEnabled() && m->sbKvitance->isEnabled());

        // One status in the list has to serve both requests that follow, the one made on sending
        // and the one made by the poll.
        station->setReportStatuses({u"PROCESSED"_s});
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::OK);
        m->sbOtchetClick();
        // The interval went up to a minute during the first report and is not put back to 1000 ms
        // for the second.
        QCOMPARE(m->tmOtchet->interval(), 60000);
        m->tmOtchetTimer();
        QVERIFY(prompt->lastText().contains(u"Квитанция отчета о нанесении успешно получена"_s));
        QCOMPARE(m->PageControl1->currentWidget(), m->tsIntroduse);
    }

    // Five failed status requests in a row end the polling with the report's id.
    void failedPollsEndPolling()
    {
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        fillGrid({code(31, 1)});
        station->setReportStatuses({QString()});
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::OK);
        m->sbOtchetClick();
        const QString id = m->cbRep->currentText().left(36);
        // The timer is checked before each poll, so polling that ended after four failures would
        // fail here as well; it has to stop exactly at the fifth.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(m->tmOtchet->isActive());
            m->tmOtchetTimer();
        }
        QVERIFY(!m->tmOtchet->isActive());
        // Giving up must hand the buttons back, or the user could not ask for the status by hand.
        QVERIFY(m->sbOtchet->isEnabled() && m->sbStatusReport->isEnabled());
        QVERIFY(prompt->lastText().contains(id));
        QVERIFY(prompt->lastText().startsWith(u"Не удалось получить статус отчета"_s));
    }

    // 2,500 rows: statuses asked for rows 0-999, 1000-1999 and 2000-2499, and the
    // current row set back to 0.
    void statusBlocksOfABigGrid()
    {
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        QStringList codes;
        // Serials 0 to 2499 fit the six digits of code(), so the codes are all different.
        for (int i = 0; i < 2500; ++i)
            codes << code(31, i);
        fillGrid(codes);
        // Filled by the server's handler, which takes both variables by reference; they live in
        // the test function, so the requests must be over before it returns. The mutex keeps the
        // additions apart should requests be handled on another thread.
        QList<int> sizes;
        std::mutex mutex;
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/short/list"_s,
                      [&](const testsupport::RecordedRequest& r) {
                          const json list = json::parse(r.body.toStdString());
                          std::lock_guard lock(mutex);
                          sizes << int(list.size());
                          // An empty answer is enough: the sizes of the requests are what counts,
                          // and a block without statuses must not keep the next one from being
                          // asked.
                          return testsupport::FakeResponse::json(json::array());
                      });
        // A chosen report and the status SUCCESS are set by hand, so CheckReportStatus() can be
        // called without sending anything.
        m->cbRep->addItem(u"b7a8c0de-0000-4000-8000-000000000099=01.03.2026_10:00:00"_s);
        m->cbRep->setCurrentIndex(0);
        m->edStatUtil->setText(u"SUCCESS"_s);
        // Any row other than 0 would do; without it the later check for row 0 would pass even if
        // the row was not reset.
        m->sgKod->setRow(1500);
        m->CheckReportStatus();
        QCOMPARE(sizes, (QList<int>{1000, 1000, 500}));
        QCOMPARE(m->sgKod->Row(), 0);
        QVERIFY(m->ProgressBar1->isHidden());
    }

    // Three places, the second without a KPP: the lists stay paired, and choosing the
    // second address selects the blank KPP; one place leaves plain fields.
    void placesOfActivity()
    {
        startWindows(kOrg, u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        // The second place has no "kpp" key at all, which is the case that could shift the KPP
        // list against the other two.
        places->setPlaces(u"radio"_s,
                          json::array({json{{"fiasId", "f1"}, {"address", "Москва"}, {"kpp", "770701001"}},
                                       json{{"fiasId", "f2"}, {"address", "Тверь"}},
                                       json{{"fiasId", "f3"}, {"address", "Псков"}, {"kpp", "600101001"}}}));
        m->bbMyModUtilClick();
        QCOMPARE(m->acbKppUtil->count(), 3);
        // A single space takes the place of the missing KPP. It keeps the three lists equally
        // long, so one index means the same place in each of them.
        QCOMPARE(m->acbKppUtil->itemText(1), u" "_s);
        QCOMPARE(placeFieldStyle(m->acbAdresUtil), PlaceFieldStyle::PickOnly);
        QCOMPARE(placeFieldStyle(m->acbKppUtil), PlaceFieldStyle::DropDown);
        // The KPP field offers no completion, unlike the FIAS field, whose completion list is
        // checked next.
        QCOMPARE(autocompleteOf(m->acbKppUtil), QStringList());
        QCOMPARE(autocompleteOf(m->acbFiasUtil), (QStringList{u"f1"_s, u"f2"_s, u"f3"_s}));
        // Choosing by address and choosing by KPP must both carry the other fields along: index 1
        // gives f2 and the blank, index 2 gives Псков.
        m->acbAdresUtilSelect(1);
        QCOMPARE(m->acbFiasUtil->currentText(), u"f2"_s);
        QCOMPARE(m->acbKppUtil->currentText(), u" "_s);
        m->acbKppUtilSelect(2);
        QCOMPARE(m->acbAdresUtil->currentText(), u"Псков"_s);
        QVERIFY(!m->pKppUtil->isHidden());

        // With one place there is nothing to choose, so the fields turn from lists into plain ones
        // already filled in.
        places->setPlaces(u"radio"_s,
                          json::array({json{{"fiasId", "f9"}, {"address", "Омск"}, {"kpp", "550101001"}}}));
        m->bbMyModUtilClick();
        QCOMPARE(placeFieldStyle(m->acbAdresUtil), PlaceFieldStyle::Plain);
        QCOMPARE(placeFieldStyle(m->acbKppUtil), PlaceFieldStyle::Plain);
        QCOMPARE(m->acbAdresUtil->currentText(), u"Омск"_s);
        QCOMPARE(m->acbFiasUtil->currentText(), u"f9"_s);

        // No places at all: the window asks whether to add one. The No keeps the dialog shut and
        // registers nothing, and the fields must not go on showing the previous place.
        places->setPlaces(u"radio"_s, json::array());
        prompt->expectAnswer(ModalResult::No);
        m->bbMyModUtilClick();
        QCOMPARE(prompt->requests().last().caption, u"Запрос мест осуществления деятельности (МОД)"_s);
        QCOMPARE(m->acbFiasUtil->currentText(), QString());
        QCOMPARE(m->acbAdresUtil->count(), 0);
        QVERIFY(places->added().isEmpty());

        // The stored place: a marketplace report's own place for the withdrawal tab,
        // falling back to the place last used; the utilisation tab is left alone then.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        // The marketplace gets an address of its own but no FIAS id. So in WB mode the address
        // must be Склад, while the id falls back to f-last, the one last used.
        ini.WriteString(kOrg, u"fias_radio"_s, u"f-last"_s);
        ini.WriteString(kOrg, u"adres_radio"_s, u"Тула"_s);
        ini.WriteString(kOrg, u"adresWB_radio"_s, u"Склад"_s);
        m->ClearModFields();
        m->ReadModIni();
        QCOMPARE(m->acbFiasUtil->currentText(), u"f-last"_s);
        QCOMPARE(m->acbAdresReceipt->currentText(), u"Тула"_s);
        // The fields are emptied before the second reading; otherwise values left by the first
        // could pass for stored ones, and the untouched utilisation tab could not be told from a
        // filled one.
        m->ClearModFields();
        CodeGridKind::hold(CodeGridKind::Kind::WB);
        m->ReadModIni();
        QCOMPARE(m->acbFiasReceipt->currentText(), u"f-last"_s);
        QCOMPARE(m->acbAdresReceipt->currentText(), u"Склад"_s);
        QCOMPARE(m->acbFiasUtil->currentText(), QString());
        // The kind of grid is held outside the window, so it is put back for whatever runs next.
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
    }

    // Check 8 keeps the fetched places so its message names them.
    void missingPlaceFetchesPlaces()
    {
        startWindows(kOrg, u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        // The code is valid for the group and the place is left empty, so the missing place is
        // what stops the report.
        fillGrid({code(38, 1)});
        places->setPlaces(u"radio"_s,
                          json::array({json{{"fiasId", kFias.toStdString()}, {"address", "Москва"}},
                                       json{{"fiasId", "f2"}, {"address", "Тверь"}}}));
        // Agrees to fetch the places. Two come back, so the window cannot choose by itself: it
        // lists them, names them in its message and leaves the sending to the user.
        prompt->expectAnswer(ModalResult::OK);
        m->sbOtchetClick();
        QVERIFY(prompt->texts().first().startsWith(
            u"Вы не указали код ФИАС места осуществления деятельности "_s));
        QVERIFY(prompt->lastText().startsWith(u"У Вас описано 2 существующих МОД"_s));
        QCOMPARE(m->acbAdresUtil->count(), 2);
        QCOMPARE(station->reports().size(), 0);
    }

    // The dialog finds the FIAS id of the address and registers the place: an
    // organisation with its KPP, an individual without one.
    void newPlace_data()
    {
        // The registration bodies are compared as bytes, so the key order counts. The
        // organisation's has "kpp" between the group and the FIAS id; the individual's has no such
        // key, not an empty one.
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("organisation")
            << kOrg
            << (u"{\"mods\":[{\"productGroup\":[\"radio\"],\"kpp\":\"770701001\",\"fiasId\":\""_s + kFias +
                u"\"}]}"_s)
                   .toUtf8();
        QTest::newRow("individual")
            << kPerson
            << (u"{\"mods\":[{\"productGroup\":[\"radio\"],\"fiasId\":\""_s + kFias + u"\"}]}"_s).toUtf8();
    }
    void newPlace()
    {
        QFETCH(QString, inn);
        QFETCH(QByteArray, body);
        startWindows(inn, u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        const QString address = u"г Москва, ул Тверская, д 1"_s;
        suggestions->setAddress(address, testsupport::FakeSuggestions::addressAnswer(kFias, address));
        m->acbAdresUtil->setEditText(address);
        // Set inside the timer's callback once the dialog is seen to have opened with the typed
        // address. Without it, a dialog that did not appear would let the test skip those checks
        // unnoticed.
        bool checked = false;
        // bbAddModUtilClick() does not return until the dialog is closed, so the work in the
        // dialog has to be scheduled first. The zero timer fires from the dialog's own event loop,
        // when it is already on screen.
        QTimer::singleShot(0, ModFrm, [&] {
            // The height before the search, with the address carried over from the tab; the panel
            // for the organisation or the individual is checked after the search button.
            QCOMPARE(ModFrm->height(), 100);
            QCOMPARE(ModFrm->edAdres->text(), address);
            ModFrm->SpeedButton1->click();
            checked = true;
            const bool organisation = inn.size() == 10;
            QCOMPARE(ModFrm->gbINN10->isVisible(), organisation);
            QCOMPARE(ModFrm->gbInn12->isVisible(), !organisation);
            QCOMPARE(ModFrm->edFias10->text(), kFias);
            screenshot(ModFrm, u"ModFrm-"_s + (organisation ? u"10"_s : u"12"_s) + u".png"_s);
            prompt->expectAnswer(ModalResult::Cancel); // no further place: closes
            if (organisation) {
                // Eight digits, one too few: the dialog must refuse and stay open for the
                // correction. The single body expected in places->added() later confirms that this
                // attempt registered nothing.
                ModFrm->edKPP->setText(u"77070100"_s);
                ModFrm->sbAddMod10->click();
                QCOMPARE(prompt->lastText(), u"КПП должен состоять из 9 чисел"_s);
                ModFrm->edKPP->setText(u"770701001"_s);
                ModFrm->sbAddMod10->click();
            } else {
                ModFrm->sbAddMod12->click();
            }
            // Lets bbAddModUtilClick() return even if the dialog did not close by itself, so the
            // test cannot hang in it.
            if (ModFrm->isVisible())
                ModFrm->close();
        });
        m->bbAddModUtilClick();
        QVERIFY(checked);
        QCOMPARE(places->added(), QList<QByteArray>{body});
        // The new place is filled in on two tabs, utilisation and receipt, and stored for the
        // group, so it is offered again next time.
        QCOMPARE(m->acbFiasUtil->currentText(), kFias);
        QCOMPARE(m->acbFiasReceipt->currentText(), kFias);
        QCOMPARE(AppSettings::read(inn, u"fias_radio"_s), kFias);
        QCOMPARE(AppSettings::read(inn, u"adres_radio"_s), address);
    }

    // A dropout report carries its reason and joins the list; the list, the status
    // and the receipt by hand follow the report chosen there.
    void dropoutAndTheListOfReports()
    {
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        const QStringList codes{code(31, 1), code(31, 2)};
        fillGrid(codes);
        // Index 1 is the dropout report. Its handler swaps the panels: the reason appears, expiry
        // and status type go, and the button's caption changes.
        m->cbOtchet->setCurrentIndex(1);
        m->cbOtchetChange();
        QVERIFY(!m->pBrak->isHidden() && m->pSrokGodn->isHidden() && m->pTipStatus->isHidden());
        QCOMPARE(m->sbOtchet->text(), u"Отправить отчет о отбраковке"_s);
        // The second reason in the list, which must reach the station as EXPIRY.
        m->cbBrak->setCurrentIndex(1);
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbOtchetClick();
        QCOMPARE(station->reports().size(), 1);
        QVERIFY(station->reports().first().startsWith(
            "{\"productGroup\":\"shoes\",\"dropoutReason\":\"EXPIRY\""));
        QVERIFY(prompt->lastText().startsWith(u"Отчет о отбраковке "_s));
        const QString id = m->cbRep->currentText().left(36);

        // Written straight to the stored list, not through the window, and before the list is
        // opened, so the two entries show that opening reads the file. The newer report comes
        // first, which moves the one sent above to index 1.
        ReportList::addReport(u"b7a8c0de-0000-4000-8000-000000000077"_s, QDateTime::currentDateTime());
        m->sbWievKvit->setChecked(true);
        QCOMPARE(m->pKvit->height(), 71);
        QCOMPARE(m->cbRep->count(), 2);
        QVERIFY(m->cbRep->itemText(0).startsWith(u"b7a8c0de-0000-4000-8000-000000000077="_s));
        // Picks the older report, so the status and the receipt must follow the selection and not
        // the newest entry.
        m->cbRep->setCurrentIndex(1);
        QCOMPARE(m->cbRep->currentText().left(36), id);

        m->sbStatusReportClick();
        QCOMPARE(m->pReportStatus->text(), u"        "_s + Vocab::ReportStatus(u"SUCCESS"_s));
        QVERIFY(m->sbKvitance->isEnabled());
        m->sbKvitanceClick();
        QVERIFY(prompt->texts().join(u'|').contains(u"Результат обработки: "_s));
        QCOMPARE(m->sgKod->RowCount(), 2);
        // The receipt fills the rows anew: number, code and result, with a single space in the
        // tail and status columns. Column 4 gets its heading in the separate grid sgKodZ.
        QCOMPARE(m->sgKod->Rows(1), (QStringList{u"2"_s, codes[1], u" "_s, u" "_s, u"Обработан успешно"_s}));
        QCOMPARE(m->sgKodZ->Cells(4, 0), u"Результат обработки"_s);

        // Five characters typed by hand in place of an id; the length is checked before the
        // station is asked.
        m->cbRep->setEditText(u"short"_s);
        m->sbStatusReportClick();
        QCOMPARE(prompt->lastText(), u"Номер отчета должен содержать 36 символов"_s);
    }

    // A receipt whose content is no JSON, or whose code list is empty or holds no
    // codes, is an error, said as the only message: the user's grid stays as it was.
    void unreadableReceiptKeepsTheGrid_data()
    {
        // Four ways for a receipt to hold no codes: text that does not parse, an object without
        // "cisList", an empty list, and a list whose entries are a number and an object without a
        // code. The last one shows that a non-empty list is not enough.
        QTest::addColumn<QString>("content");
        QTest::newRow("not JSON") << u"Сервис недоступен"_s;
        QTest::newRow("no list") << u"{\"error\":\"x\"}"_s;
        QTest::newRow("empty list") << u"{\"cisList\":[]}"_s;
        QTest::newRow("no codes in the list") << u"{\"cisList\":[1,{\"description\":\"Ок\"}]}"_s;
    }
    void unreadableReceiptKeepsTheGrid()
    {
        QFETCH(QString, content);
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        const QStringList codes{code(31, 1), code(31, 2)};
        fillGrid(codes);
        station->setReceiptContent(content);
        const QString id = u"b7a8c0de-0000-4000-8000-000000000078"_s;
        m->cbRep->clear();
        // The entry is made by hand; the receipt is asked by the id before the "=", so no report
        // has to be sent first.
        m->cbRep->addItem(id + u"=01.03.2026 09:05:07"_s);
        // The whole list of messages is compared below, so anything recorded earlier has to go.
        prompt->clearRecord();
        m->sbKvitanceClick();
        // The one message says the receipt could not be read; nothing of success.
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось прочитать квитанцию отчета "_s + id +
                                              u": в ней нет списка кодов с результатами обработки\r\n"
                                              u"Таблица кодов не изменена"_s});
        QCOMPARE(prompt->requests().last().type, platform::MsgType::Error);
        // Both rows must survive: the content has to be checked before the grid is cleared for the
        // results.
        QCOMPARE(m->sgKod->RowCount(), 2);
        QCOMPARE(m->sgKod->Cells(1, 0), codes[0]);
        QCOMPARE(m->sgKod->Cells(1, 1), codes[1]);
    }

    // A report from packing mode ends the mode and keeps its code list in Logs, a
    // folder made for it.
    void packingModeKeepsTheCodeList()
    {
        startWindows(kOrg, u"ОБУВНЫЕ ТОВАРЫ"_s);
        fillGrid({code(31, 1)});
        // Sets up packing mode by hand: the kind of grid is held globally and the grid accepts
        // typing. After the report both must be back, the kind at CZ and the grid closed to
        // typing.
        CodeGridKind::hold(CodeGridKind::Kind::Scale);
        m->sgKod->setEditable(true);
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbOtchetClick();
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(!m->sgKod->Editable());
        // The name is "reportcode_", the report's id and a further part after an underscore, so
        // the pattern leaves the ending open.
        const QStringList files = QDir(home->file(u"Logs"_s)).entryList({u"reportcode_*.txt"_s});
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(u"reportcode_"_s + m->cbRep->currentText().left(36) + u'_'));
        // One line per code, with its tail and the separators as raw bytes, ended by CR LF.
        QCOMPARE(home->read(u"Logs/"_s + files.first()), (code(31, 1) + kTail + u"\r\n"_s).toLatin1());
    }

    // The VETIS places of the order station: group 17 only.
    void vetisPlaces()
    {
        startWindows(kOrg, u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s);
        QVERIFY(!m->pFias->isHidden());
        // Two places, of which the one with group 5 must be left out; it also lacks an address and
        // a KPP.
        station->setVetisPlaces(
            json{{"manufactureInfo",
                  json::array(
                      {json{{"groupId", 17}, {"vetisGuid", "v1"}, {"address", "Омск"}, {"kpp", "550101001"}},
                       json{{"groupId", 5}, {"vetisGuid", "v2"}}})}});
        m->bbGetFiasClick();
        QCOMPARE(m->acbFias->count(), 1);
        QCOMPARE(m->acbFias->currentText(), u"v1"_s);
        QCOMPARE(m->edAdresVib->currentText(), u"Омск"_s);
        QCOMPARE(m->edKPP->currentText(), u"550101001"_s);
        // The last request shows where the list came from: the order station's path, with omsId
        // taken from the user's section of the settings and the group sent as "bio".
        QCOMPARE(op->http().last().path, u"/api/v3/mod"_s);
        QCOMPARE(op->http().last().query, u"omsId=oms-42&productGroup=bio"_s);
        QVERIFY(prompt->texts().isEmpty());

        // The FIAS id of the typed address: found, the two fields turn green; not
        // found, they turn pink and the id is emptied.
        suggestions->setAddress(u"Омск"_s, testsupport::FakeSuggestions::addressAnswer(kFias, u"Омск"_s));
        m->bbMyFiasClick();
        QCOMPARE(m->acbFias->currentText(), kFias);
        QCOMPARE(m->edAdresVib->palette().color(QPalette::Base), QColor(204, 255, 204));
        m->edAdresVib->setEditText(u"Нигде"_s);
        m->bbMyFiasClick();
        QCOMPARE(m->acbFias->currentText(), QString());
        QCOMPARE(m->edAdresVib->palette().color(QPalette::Base), QColor(255, 221, 221));
        QVERIFY(prompt->lastText().startsWith(u" Не удалось получить ФИАС ID по указанному адресу"_s));
    }

    // Stored expiry settings that cannot be read: "День" and today plus one year; a
    // production date after tomorrow is refused and reset.
    void expirySettingsAndDates()
    {
        startWindows(kOrg, u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        // Two unreadable values: "x" is no number for the choice in the list, and 31.02.2026 has
        // the right form but is not in the calendar. Each has to fall back on its own default.
        MyIniFiles::TIniFile(platform::settingsFile()).WriteString(kOrg, u"Ut_vid"_s, u"x"_s);
        MyIniFiles::TIniFile(platform::settingsFile()).WriteString(kOrg, u"Ut_date"_s, u"31.02.2026"_s);
        m->ReadUtilIni();
        QCOMPARE(m->cbVidSrok->currentIndex(), 0);
        QCOMPARE(m->dtpSrokGodn->date(), QDate::currentDate().addYears(1));
        // Index 1 counts the shelf life in months. One month from 31 January 2026 would be 31
        // February, so the date is cut to the last day, the 28th.
        m->cbVidSrok->setCurrentIndex(1);
        m->cbVidSrokSelect();
        m->dtpProduce->setDate(QDate(2026, 1, 31));
        m->edSrokDay->setText(u"1"_s);
        m->edSrokDayExit();
        QCOMPARE(m->dtpSrokGodn->date(), QDate(2026, 2, 28));
        // Not a whole number, so the field is emptied when it is left instead of keeping the
        // leading 1.
        m->edSrokDay->setText(u"1a"_s);
        m->edSrokDayExit();
        QCOMPARE(m->edSrokDay->text(), QString());

        fillGrid({code(31, 1)});
        // Tomorrow is the latest date allowed, so two days ahead is the first one refused. The
        // code in the grid is valid, which leaves the date as the reason, and no answer is queued
        // because the question about sending must not come up.
        m->dtpProduce->setDate(QDate::currentDate().addDays(2));
        m->sbOtchetClick();
        QCOMPARE(prompt->lastText(), u"Дата производства не может быть позднее текущей даты + 1 день"_s);
        QCOMPARE(m->dtpProduce->date(), QDate::currentDate());
        QCOMPARE(station->reports().size(), 0);
    }
};

// Supplies the program's main(). The moc file is included after it because the Q_OBJECT class is
// defined in this source and not in a header, and the generated code needs to see the full class.
TEXTORIAN_TEST_MAIN(TestUtilisationWindow)
#include "tst_utilisationwindow.moc"
