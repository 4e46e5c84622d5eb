/*
 * Drives the operator's session window and its invoice box from outside, against a temporary home
 * directory and a fake HTTP service. A test usually writes Textorian.ini, points the TrueApi host
 * at the fake, creates the forms, calls handlers or simulates input, then checks widgets and the
 * recorded requests. The order matters: ini and host come before the forms, and the operator token
 * comes after them. SUZ_Form, frmSchet, prompt and home are shared names that the tests reach
 * through globals or the fixture, so init and cleanup bracket each run with a fresh session.
 */
#include "app/Forms.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionData.h"
#include "operator/SessionGridMode.h"
#include "operator/Vocabularies.h"
#include "operator/frmSchet.h"
#include "orders/OrderEntryPart.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the INN value and as the name of the participant's own ini section, and it ends
// the path of the EDO request, so these places have to agree.
const QString kInn = u"7701234567"_s;
const QString kBalancePath = u"/api/v3/true-api/elk/product-groups/balance"_s;
const QString kInvoicePath = u"/api/v3/true-api/elk/crm-api/prequests"_s;

QString stamp(const QDateTime& at)
{
    // The zeros after the last colon are literal text, so seconds are cut off and the stamp can
    // lie up to 59 seconds before the time passed in. Callers that need a future moment must ask
    // for more than a minute ahead.
    return at.toString(u"dd.MM.yyyy hh:mm:00"_s);
}

// The participant with an order-station session; TokDate as given.
QString participant(const QString& tokDate)
{
    // %1 is filled in twice, as the INN and as a section name. Person occurs in both sections with
    // different values, so a test can tell which one was read. The text ends inside the
    // participant's section, so a line appended without a header of its own lands there.
    return u"[Ovner]\nINN=%1\nUser=ООО Ромашка\nPerson=Иванов Иван\n[%1]\nOMS_ID=oms-42\nIdConnect=conn-7\n"
           u"Token=suz-token\nTokDate=%2\nEDO_ID=2LT-0001\nPerson=Петров Пётр\n"_s.arg(kInn, tokDate);
}

// [CRPT] with a token that lasts an hour, so the main window's activation takes it
// and starts no renewal.
QString storedExchange(const QString& thumbprint)
{
    return u"[CRPT]\nThumbPrint=%1\nTokenCRPT=tok\nTokenDate=%2\n"_s.arg(
        thumbprint, stamp(QDateTime::currentDateTime().addSecs(3600)));
}

// The five lists are parallel: one index describes one certificate in all of them. selected is an
// index into them, and -1 stands for no selection. The INN of entry 0 equals kInn, while the other
// two belong to someone else.
CertificateChoice::Lists threeCertificates(int selected)
{
    CertificateChoice::Lists l;
    l.certificates = {u"ООО Ромашка   до 01.01.2030 10:00:00"_s, u"ИП Сидоров   до 02.02.2031 11:00:00"_s,
                      u"АО Лютик   до 03.03.2032 12:00:00"_s};
    l.thumbprints = {u"AA11"_s, u"BB22"_s, u"CC33"_s};
    l.inns = {u"7701234567"_s, u"500100732259"_s, u"7800000001"_s};
    l.persons = {u"Иванов Иван"_s, u"Сидоров Сидор"_s, u"Лютикова Анна"_s};
    l.serials = {u"01"_s, u"02"_s, u"03"_s};
    l.selected = selected;
    return l;
}

} // namespace

// QtTest runs the private slots as tests and takes the rows for a test from the slot of the same
// name with _data added. The helpers above the slots section are plain methods, so they are not
// run as tests. QObject has to stay the first base class, because moc requires it.
class TestSessionWindow : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    void writeIni(const QString& text)
    {
        // The text must come with bare \n, since an existing \r\n would turn into \r\r\n here. The
        // file is written in CP1251, so characters outside that code page cannot be used in test
        // data. Tests that also call pointHostAt call it after this.
        QString crlf = text;
        crlf.replace(u"\n"_s, u"\r\n"_s);
        home->write(u"Textorian.ini"_s, platform::toCp1251(crlf));
    }

    // The windows with an operator token held. The main window's activation drops a
    // token that no stored exchange backs, so the token is set after it.
    void createFormsWithToken()
    {
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
    }

private slots:
    void init()
    {
        // QtTest calls this before every test function and again for every data row, so no row
        // sees the forms or files of the one before. KodTG is set after the session starts, and
        // balance() later expects the product group "lp" in its query.
        startSession();
        Shoes::KodTG = u"lp"_s;
    }
    void cleanup() { endSession(); }

    void opensWithItsControls()
    {
        createFormsWithToken();
        QVERIFY(SUZ_Form);
        QCOMPARE(SUZ_Form->windowTitle(),
                 u"Государственная информационная система мониторинга за оборотом товаров (ГИС МТ)"_s);
        // The first item of a pair is the objectName used by findChild, so renaming a widget
        // object fails here even when the member keeps its name.
        const QList<QPair<QString, QString>> captions = {
            {u"btnGetToken"_s, u"Настроить обмен с ГИС МТ"_s},
            {u"btnToken"_s, u"Обмен с ГИС МТ настроен"_s},
            {u"btnProverka"_s, u"Проверить"_s},
            {u"sbBalans"_s, u"Баланс"_s},
            {u"bbSchet"_s, u"Пополнить"_s},
        };
        for (const auto& [name, caption] : captions) {
            auto* b = SUZ_Form->findChild<QPushButton*>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), caption);
        }
        QCOMPARE(SUZ_Form->Label12->text(), u"Сертификат участника:"_s);
        // Pins name, caption and order of the tabs together. Other tests address tabs by number
        // and rely on this order: 0 is TabSheet2, 1 is tsSUZ, 2 is TabSheet3 and 3 is tsReport.
        QStringList tabs;
        for (int i = 0; i < SUZ_Form->PageControl1->count(); ++i)
            tabs << SUZ_Form->PageControl1->widget(i)->objectName() + u'=' +
                        SUZ_Form->PageControl1->tabText(i);
        QCOMPARE(tabs, QStringList({u"TabSheet2=ГИС МТ"_s, u"tsSUZ=  СУЗ  "_s, u"TabSheet3=  ЭДО"_s,
                                    u"tsReport=Выгрузки"_s}));
        for (const char* name : {"cmbCertificates", "cmbThumbprint", "cmbINN", "cmbPerson", "cmbSerial"})
            QVERIFY2(SUZ_Form->findChild<QComboBox*>(QString::fromLatin1(name)), name);

        // Shown, it lists the certificates of the home's store (one put there by the
        // openssl command line) instead of the missing-provider warning.
        const QString folder = home->file(u"Certificates"_s);
        // openssl does not create missing directories for its output files, so the folder has to
        // exist first.
        QVERIFY(QDir().mkpath(folder));
        QProcess openssl;
        // Makes a self-signed P-256 certificate with an unencrypted key (-nodes), so nothing
        // prompts for a passphrase. -utf8 is needed for the Cyrillic subject. CN becomes the start
        // of the listed caption, and SN followed by GN becomes the person's name checked below.
        openssl.start(u"openssl"_s,
                      {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                       u"ec_paramgen_curve:P-256"_s, u"-nodes"_s, u"-days"_s, u"30"_s, u"-utf8"_s, u"-subj"_s,
                       u"/CN=ООО Ромашка/SN=Иванов/GN=Иван Иванович"_s, u"-keyout"_s,
                       folder + u"/owner.key"_s, u"-out"_s, folder + u"/owner.pem"_s});
        // waitForFinished also returns false when openssl could not be started, so a machine
        // without the tool fails here rather than at a puzzling certificate count.
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
        SUZ_Form->show();
        QVERIFY(SUZ_Form->Panel12->isHidden());
        QVERIFY(!SUZ_Form->Panel13->isHidden());
        QCOMPARE(SUZ_Form->cmbCertificates->count(), 1);
        QVERIFY(SUZ_Form->cmbCertificates->currentText().startsWith(u"ООО Ромашка   до "_s));
        QCOMPARE(SUZ_Form->cmbPerson->currentText(), u"Иванов Иван Иванович"_s);
        // 40 characters is the length of a SHA-1 digest written in hexadecimal.
        QCOMPARE(SUZ_Form->cmbThumbprint->currentText().size(), 40);
        // The subject made above carries no INN, so nothing follows the label.
        QCOMPARE(SUZ_Form->pINN->text(), u" ИНН: "_s);
        // isVisibleTo asks whether the box would show together with the window, so a hidden parent
        // between the two also counts.
        QVERIFY(SUZ_Form->gbCUZ->isVisibleTo(SUZ_Form) == false);
    }

    // The order-station session of the participant survives a restart; the client
    // token only while its TokDate lies ahead.
    void keepsSessionKeysAcrossRestart_data()
    {
        QTest::addColumn<QString>("tokDate");
        QTest::addColumn<QString>("token");
        // After the seconds are cut, 120 seconds ahead still leaves at least 61. The stamp is
        // taken when the rows are built, and both starts of the test have to fit into that time.
        QTest::newRow("a minute ahead") << stamp(QDateTime::currentDateTime().addSecs(120)) << u"suz-token"_s;
        QTest::newRow("past") << stamp(QDateTime::currentDateTime().addSecs(-60)) << QString();
        // A date that cannot be parsed counts like an expired one: the token is dropped, while the
        // other keys must still load.
        QTest::newRow("not a date") << u"завтра"_s << QString();
    }
    void keepsSessionKeysAcrossRestart()
    {
        QFETCH(QString, tokDate);
        QFETCH(QString, token);
        writeIni(participant(tokDate) + storedExchange(u"BB22"_s));
        // The ini is written once, before the loop. The second pass therefore reads whatever the
        // first pair of windows left behind, which catches a key that is lost or altered on
        // closing.
        for (int start = 0; start < 2; ++start) {
            createFormsWithToken();
            QCOMPARE(SUZ_Form->edOMS_ID->text(), u"oms-42"_s);
            QCOMPARE(SUZ_Form->edIdConnect->text(), u"conn-7"_s);
            QCOMPARE(SUZ_Form->edEDO->text(), u"2LT-0001"_s);
            QCOMPARE(SUZ_Form->edFIO->text(), u"Петров Пётр"_s);
            QCOMPARE(SUZ_Form->edToken->text(), token);
            QCOMPARE(SUZ_Form->cmbThumbprint->currentText(), u"BB22"_s);
            // The forms have to go before the next pass creates them again, and the check below
            // relies on SUZ_Form being null afterwards.
            destroyForms();
            QVERIFY(!SUZ_Form);
        }
    }

    void activationReadsOptionsAndExchangeState()
    {
        // MethodText follows participant() directly and so belongs to the participant's section.
        // Its caption matches no entry of cbMetod, which must lead to entry 0 and not to an empty
        // selection.
        writeIni(
            participant(stamp(QDateTime::currentDateTime().addSecs(3600))) +
            u"MethodText=Caption that is gone\n[CRPT]\nThumbPrint=AA11\nTokenCRPT=tok\nTokenDate=%1\n"_s.arg(
                stamp(QDateTime::currentDateTime().addSecs(3600))));
        createFormsWithToken();
        // Moves the list away from 0 first, so that finding 0 afterwards proves that FormActivate
        // set it.
        orderTab()->entry->cbMetod->setCurrentIndex(3);
        SUZ_Form->FormActivate();
        QCOMPARE(orderTab()->entry->cbMetod->currentIndex(), 0);
        QVERIFY(SUZ_Form->exchangeSetUp());
        // isHidden reports the widget's own hide state, so it works here although the window was
        // not shown. isVisible would be false for every child of a window that is not on screen.
        QVERIFY(SUZ_Form->btnGetToken->isHidden());
        QVERIFY(SUZ_Form->PageControl1->isTabVisible(2));
        QVERIFY(orderTab()->btnStatus->isEnabled());
        QVERIFY(!SUZ_Form->pEDO->isHidden());
    }

    void emptyTokenDateHidesEdoTabAndKeepsButtons()
    {
        // There is no [CRPT] section and TokDate is empty, so no stored date is available to judge
        // the exchange by.
        writeIni(participant(QString()));
        createFormsWithToken();
        // Puts the two buttons into the "set up" state by hand. Activation without a date must
        // leave them so, and only the EDO tab, number 2, is hidden.
        SUZ_Form->btnToken->show();
        SUZ_Form->btnGetToken->hide();
        SUZ_Form->FormActivate();
        QVERIFY(!SUZ_Form->PageControl1->isTabVisible(2));
        QVERIFY(!SUZ_Form->btnToken->isHidden());
        QVERIFY(SUZ_Form->btnGetToken->isHidden());
    }

    // A tab change while a long listing runs is refused and leaves the grid as it is.
    void tabChangeGuard()
    {
        createFormsWithToken();
        platform::StringGrid* grid = SUZ_Form->sgZakaz;
        grid->setColCount(3);
        grid->setRowCount(3);
        // The grid takes the column first and then the row. This cell is the witness that a
        // refused tab change did not clear anything.
        grid->setCells(1, 1, u"04600000000013"_s);

        // False means that a listing is running, true that none is. The flag is a global and not a
        // member of the window, so the test sets it explicitly for both halves.
        SUZ_Unit::StopFlag = false;
        SUZ_Form->PageControl1->setCurrentIndex(3);
        QCOMPARE(SUZ_Form->PageControl1->currentIndex(), 0);
        QCOMPARE(grid->Cells(1, 1), u"04600000000013"_s);

        SUZ_Unit::StopFlag = true;
        SUZ_Form->PageControl1->setCurrentIndex(3);
        QCOMPARE(SUZ_Form->PageControl1->currentIndex(), 3);
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::TACK);
        // An accepted change resets the grid to its header row alone, so the GTIN written above is
        // gone.
        QCOMPARE(grid->RowCount(), 1);
        QVERIFY(!SUZ_Form->sbTask_SgKod->isHidden());
    }

    // Opening the order tab marks the first row of each GTIN of the new order.
    void orderTabMarksGtinsOfNewOrder()
    {
        createFormsWithToken();
        SUZ_Form->PageControl1->setCurrentIndex(3); // leave tab 0 first: its change resets sgZakaz
        platform::StringGrid* z = SUZ_Form->sgZakaz;
        z->setColCount(22);
        z->setRowCount(5);
        // G1 stands twice so that only its first row may be marked, and G2 is missing from the new
        // order. With G1, G9 and G7 there, the marks in rows 1 to 4 are "1", empty, empty, "1"; G7
        // has no row to mark.
        const QStringList zakaz = {u"G1"_s, u"G2"_s, u"G1"_s, u"G9"_s};
        for (int r = 0; r < zakaz.size(); ++r)
            z->setCells(1, r + 1, zakaz[r]);
        platform::StringGrid* n = orderTab()->entry->sgNew;
        n->setColCount(3);
        n->setRowCount(4);
        n->setCells(1, 1, u"G1"_s);
        n->setCells(1, 2, u"G9"_s);
        n->setCells(1, 3, u"G7"_s);
        SUZ_Form->PageControl1->setCurrentIndex(1);
        // Column 21 is the last of the 22 set above and holds the marks. mid(1) skips the header
        // row.
        QCOMPARE(z->Cols(21).mid(1), QStringList({u"1"_s, QString(), QString(), u"1"_s}));
        // The figure equals the four data rows, repeated G1 included, and not the three different
        // GTINs.
        QCOMPARE(SUZ_Form->pColGtin->text(), u"4  "_s);
        QVERIFY(!orderTab()->entry->pSgNew->isHidden());
    }

    void certificateListsSelectStoredThumbprint()
    {
        writeIni(participant(QString()) + storedExchange(u"CC33"_s));
        createFormsWithToken();
        SUZ_Form->show();
        // Fills the lists directly in place of the store's own listing, so the result does not
        // depend on certificates installed on the machine.
        SUZ_Form->FillCertificateLists(threeCertificates(2));
        QVERIFY(SUZ_Form->Panel12->isHidden());
        QVERIFY(!SUZ_Form->Panel13->isHidden());
        // edFIO does not follow the selected certificate, whose person is Лютикова Анна.
        QCOMPARE(SUZ_Form->edFIO->text(), u"Иванов Иван"_s);
        QCOMPARE(SUZ_Form->cmbThumbprint->currentText(), u"CC33"_s);
        QCOMPARE(SUZ_Form->cmbINN->currentText(), u"7800000001"_s);
        QCOMPARE(SUZ_Form->cmbPerson->currentText(), u"Лютикова Анна"_s);
        QCOMPARE(SUZ_Form->cmbSerial->currentText(), u"03"_s);
        QCOMPARE(SUZ_Form->cmbCertificates->currentText(), u"АО Лютик   до 03.03.2032 12:00:00"_s);

        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            SUZ_Form->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"SUZ_Form.png"_s));

        // Another pick: the hidden lists follow and the exchange must be set up again.
        SUZ_Form->btnToken->show();
        SUZ_Form->btnGetToken->hide();
        SUZ_Form->cmbCertificates->setCurrentIndex(1);
        // Setting the index from code does not emit QComboBox::activated as a user's pick does, so
        // the handler is called explicitly.
        SUZ_Form->cmbCertificatesChange();
        QCOMPARE(SUZ_Form->cmbThumbprint->currentText(), u"BB22"_s);
        QCOMPARE(SUZ_Form->cmbSerial->currentText(), u"02"_s);
        QVERIFY(!SUZ_Form->btnGetToken->isHidden());
        QVERIFY(SUZ_Form->btnToken->isHidden());
        QCOMPARE(SUZ_Form->cmbCertificates->toolTip(), u"ИП Сидоров   до 02.02.2031 11:00:00"_s);

        // No selection in the listing: the first entry.
        SUZ_Form->FillCertificateLists(threeCertificates(-1));
        QCOMPARE(SUZ_Form->cmbThumbprint->currentText(), u"AA11"_s);
    }

    // A certificate file that cannot be read is named with its reason in the window.
    void unreadableCertificateFileIsNamed()
    {
        writeIni(participant(QString()));
        // The file must lie in the store before the window is shown, since showing the window is
        // what lists the certificates.
        home->write(u"Certificates/broken.pfx"_s, "not a PKCS#12 file");
        createFormsWithToken();
        SUZ_Form->show();
        SUZ_Form->FormShow();
        QCOMPARE(SUZ_Form->lbErr->text(),
                 u"Не прочитаны файлы сертификатов:\r\nbroken.pfx: файл не в формате PKCS#12"_s);
        // Pictures are saved only when the variable names a directory. An ordinary run writes
        // none.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            SUZ_Form->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"))
                                      .filePath(u"SUZ_Form_certificate_errors.png"_s));
    }

    // ---- balance

    void balance_data()
    {
        // The balance arrives in kopecks: 25075 becomes "250,75" and 50 becomes "0,50". A missing
        // or non-numeric balance counts as zero and is still shown. The rows fix green at 25075
        // and red at 50 and below, not the exact limit between them. In the refused row, green is
        // not looked at.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text"); // lbBalans when shown, lbErr otherwise
        QTest::addColumn<bool>("green");
        QTest::newRow("250,75 green") << 200 << QByteArray(R"({"contractId":"5100012345","balance":25075})")
                                      << true << u"Баланс: 250,75 руб."_s << true;
        QTest::newRow("0,50 red") << 200 << QByteArray(R"({"contractId":"5100012345","balance":50})") << true
                                  << u"Баланс: 0,50 руб."_s << false;
        QTest::newRow("zero red") << 200 << QByteArray(R"({"contractId":"5100012345","balance":0})") << true
                                  << u"Баланс: 0,00 руб."_s << false;
        QTest::newRow("absent red") << 200 << QByteArray(R"({"contractId":"5100012345"})") << true
                                    << u"Баланс: 0,00 руб."_s << false;
        QTest::newRow("negative red") << 200 << QByteArray(R"({"contractId":"5100012345","balance":-25075})")
                                      << true << u"Баланс: -250,75 руб."_s << false;
        QTest::newRow("not a number") << 200 << QByteArray(R"({"contractId":"5100012345","balance":"abc"})")
                                      << true << u"Баланс: 0,00 руб."_s << false;
        QTest::newRow("refused 401") << 401 << QByteArray(R"({"error_message":"Токен просрочен"})") << false
                                     << u"Ошибка (401) Токен просрочен"_s << false;
    }
    void balance()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(bool, green);
        testsupport::FakeHttpService fake;
        home->pointHostAt(u"TrueApi"_s, fake);
        fake.replyJson(u"GET"_s, kBalancePath, nlohmann::ordered_json::parse(answer.toStdString()), status);
        createFormsWithToken();
        // The spy has to exist before the click, because the request runs in the background and
        // wait() then turns the event loop until the answer is shown. The signal comes for a
        // refusal as well, so one wait covers both outcomes.
        QSignalSpy shownSpy(SUZ_Form, &TSUZ_Form::BalanceShown);
        SUZ_Form->sbBalansClick();
        QVERIFY(shownSpy.wait(5000));

        QCOMPARE(!SUZ_Form->pBalans->isHidden(), shown);
        if (shown) {
            QCOMPARE(SUZ_Form->edLS->text(), u"5100012345"_s);
            QCOMPARE(SUZ_Form->lbBalans->text(), text);
            QCOMPARE(SUZ_Form->lbBalans->palette().color(QPalette::WindowText),
                     green ? QColor(0, 128, 0) : QColor(255, 0, 0));
        } else {
            QCOMPARE(SUZ_Form->lbErr->text(), text);
        }
        const testsupport::RecordedRequest r = fake.last();
        // The recorded query comes without its question mark while GruppaIdParam includes it,
        // hence the prefix.
        QCOMPARE(u"?"_s + r.query, Vocab::GruppaIdParam(u"lp"_s));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QCOMPARE(r.header("Connection").toLower(), QByteArray("close"));
        QVERIFY(!QFile::exists(QDir(home->path()).filePath(u"GridLog.txt"_s)));
        // The request may still be winding down when the signal arrives, so the counter is polled
        // and not read once.
        QTRY_COMPARE_WITH_TIMEOUT(SUZ_Form->runningBalanceRequests(), 0, 5000);
        fake.verifyDone();
    }

    void balanceWithoutAnswer()
    {
        testsupport::FakeHttpService fake;
        home->pointHostAt(u"TrueApi"_s, fake);
        fake.noAnswer(u"GET"_s, kBalancePath);
        createFormsWithToken();
        // Shows the panel first, so that finding it hidden proves that the failed request hid it
        // and left no old balance in view.
        SUZ_Form->pBalans->show();
        QSignalSpy shownSpy(SUZ_Form, &TSUZ_Form::BalanceShown);
        SUZ_Form->sbBalansClick();
        QVERIFY(shownSpy.wait(15000));
        QVERIFY(SUZ_Form->pBalans->isHidden());
        QCOMPARE(SUZ_Form->lbErr->text(),
                 u"Сервер \"Честного знака\" не доступен или отсутствует интернет"_s);
    }

    // A balance request still running when the windows go is joined, and shows nothing.
    void balanceRequestJoinedAtExit()
    {
        // Held by pointer so that the service can be destroyed in the middle of the test, before
        // the windows.
        auto fake = std::make_unique<testsupport::FakeHttpService>();
        home->pointHostAt(u"TrueApi"_s, *fake);
        fake->replyAfter(8000, u"GET"_s, kBalancePath, 200, R"({"contractId":"1","balance":100})");
        createFormsWithToken();
        QSignalSpy shownSpy(SUZ_Form, &TSUZ_Form::BalanceShown);
        SUZ_Form->sbBalansClick();
        // Makes sure that the request has reached the service and is really in flight. Without
        // this the windows could close before anything was there to join.
        QVERIFY(fake->waitForRequests(1, 5000));
        QCOMPARE(SUZ_Form->runningBalanceRequests(), 1);
        // Cutting the connection lets the join in destroyForms finish early instead of waiting out
        // the 8 seconds. The order of these two lines matters for that.
        fake.reset(); // the held answer is cut short
        destroyForms();
        QCOMPARE(shownSpy.count(), 0);
    }

    // ---- invoice

    void invoiceSent()
    {
        testsupport::FakeHttpService fake;
        fake.replyJson(u"POST"_s, kInvoicePath, nlohmann::ordered_json::object());
        writeIni(u"[Application]\nE-Mail=buh@romashka.ru\n"_s);
        home->pointHostAt(u"TrueApi"_s, fake);
        createFormsWithToken();
        // The account and the product group are set in the session window, and frmSchet's
        // FormActivate copies them over. The e-mail address comes from the ini instead.
        SUZ_Form->edLS->setText(u"5100012345"_s);
        SUZ_Form->pGrupp->setText(u"   ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        frmSchet->FormActivate();
        QCOMPARE(frmSchet->windowTitle(), u"Пополнение лицевого счета"_s);
        QCOMPARE(frmSchet->edLS->text(), u"5100012345"_s);
        QCOMPARE(frmSchet->edEMail->text(), u"buh@romashka.ru"_s);
        QCOMPARE(frmSchet->pGrupp->text(), u"   ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        QCOMPARE(frmSchet->edSumm->text(), u"122.00"_s);

        frmSchet->edSumm->clear();
        // The field filters while typing: the point turns into a comma, the second separator and
        // the letter are dropped, and 7 becomes the second decimal. "1500.5,7x" thus ends as
        // "1500,57".
        QTest::keyClicks(frmSchet->edSumm, u"1500.5,7x"_s);
        QCOMPARE(frmSchet->edSumm->text(), u"1500,57"_s);
        frmSchet->edSummExit();
        QCOMPARE(frmSchet->edSumm->text(), u"1500,57"_s);
        frmSchet->SpeedButton1Click();

        // Read without any wait: SpeedButton1Click returns only after the request is done. The
        // amount goes out with a point, "1500.57", while the message to the user keeps the comma.
        QCOMPARE(fake.count(), 1);
        const testsupport::RecordedRequest r = fake.last();
        QCOMPARE(r.body,
                 QByteArray(R"({"contractId":"5100012345","sendto":"buh@romashka.ru","amount":"1500.57"})"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QCOMPARE(SUZ_Form->lbErr->text(),
                 u"Счет на сумму 1500,57 руб. отправлен на E-Mail buh@romashka.ru"_s);
        fake.verifyDone();
    }

    // The invoice asked for as the user asks: the session window on "  СУЗ  " with the
    // balance the operator gave, "Пополнить", the amount typed, "Получить счет". Once
    // the box has closed and the session window is active again, the user has been
    // told what the operator said, sent or refused.
    void invoiceOutcomeIsSeen_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("sent") << 200 << QByteArray("{}")
                              << u"Счет на сумму 1500,50 руб. отправлен на E-Mail buh@romashka.ru"_s;
        QTest::newRow("refused") << 400 << QByteArray(R"({"error_message":"Лицевой счет не найден"})")
                                 << u"Ошибка (400) Лицевой счет не найден"_s;
    }
    void invoiceOutcomeIsSeen()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);
        // Sections are joined in one text, and storedExchange begins with its own header, so
        // [CRPT] does not mix with the participant's keys.
        writeIni(participant(QString()) + storedExchange(u"AA11"_s) +
                 u"[Application]\nE-Mail=buh@romashka.ru\n"_s);
        testsupport::FakeHttpService fake;
        home->pointHostAt(u"TrueApi"_s, fake);
        fake.replyJson(u"GET"_s, kBalancePath, {{"contractId", "5100012345"}, {"balance", 25075}});
        fake.replyJson(u"POST"_s, kInvoicePath, nlohmann::ordered_json::parse(answer.toStdString()), status);
        createFormsWithToken();
        SUZ_Form->show();
        QVERIFY(QTest::qWaitForWindowActive(SUZ_Form));
        QSignalSpy balance(SUZ_Form, &TSUZ_Form::BalanceShown);
        // Nothing clicks sbBalans here. The balance has to arrive without it, and bbSchet must
        // then be visible for the click below.
        SUZ_Form->PageControl1->setCurrentIndex(1); // "  СУЗ  "
        QVERIFY(balance.wait(5000));
        QVERIFY(SUZ_Form->bbSchet->isVisible());

        bool opened = false;
        // Has to be registered before the click, because the click returns only after the modal
        // box has closed. For the same reason the lambda may safely hold references to local
        // variables.
        testsupport::whenModal<TfrmSchet>([&](TfrmSchet* box) {
            opened = true;
            box->edSumm->setFocus();
            // The sum field may already hold a value, so it is selected first and the typed amount
            // replaces it.
            box->edSumm->selectAll();
            QTest::keyClicks(box->edSumm, u"1500,50"_s);
            QTest::mouseClick(box->SpeedButton1, Qt::LeftButton);
        });
        QTest::mouseClick(SUZ_Form->bbSchet, Qt::LeftButton);
        QVERIFY(opened);
        QCOMPARE(fake.last().body, QByteArray(R"({"contractId":"5100012345","sendto":"buh@romashka.ru",)"
                                              R"("amount":"1500.50"})"));
        // The window manager gives the session window the focus back.
        QApplication::setActiveWindow(SUZ_Form);
        QVERIFY(QTest::qWaitForWindowActive(SUZ_Form));
        // Lets handlers queued by the renewed activation run first. If one of them wiped the
        // status line, the check below has to see it.
        QCoreApplication::processEvents();
        // Either channel is enough, a message box or the status line. On failure both texts are
        // printed.
        QVERIFY2(prompt->texts().contains(told) || SUZ_Form->lbErr->text() == told,
                 qPrintable(u"told: "_s + prompt->texts().join(u" | "_s) + u"; the status line: "_s +
                            SUZ_Form->lbErr->text()));
    }

    // "Баланс" on the tab "ГИС МТ" shows the balance on that tab.
    void balanceSeenWhereAsked()
    {
        writeIni(participant(QString()) + storedExchange(u"AA11"_s));
        testsupport::FakeHttpService fake;
        home->pointHostAt(u"TrueApi"_s, fake);
        fake.replyJson(u"GET"_s, kBalancePath, {{"contractId", "5100012345"}, {"balance", 25075}});
        createFormsWithToken();
        SUZ_Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(SUZ_Form));
        QCOMPARE(SUZ_Form->PageControl1->currentWidget(), SUZ_Form->TabSheet2);
        QSignalSpy balance(SUZ_Form, &TSUZ_Form::BalanceShown);
        QTest::mouseClick(SUZ_Form->sbBalans, Qt::LeftButton);
        QVERIFY(balance.wait(5000));
        // isVisible is true only when all parents are visible too, so a widget placed on another
        // tab fails here and is named in the output.
        for (QWidget* w : std::initializer_list<QWidget*>{SUZ_Form->edLS, SUZ_Form->lbBalans})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName() + u" is out of sight"_s));
        QCOMPARE(SUZ_Form->edLS->text(), u"5100012345"_s);
        QCOMPARE(SUZ_Form->lbBalans->text(), u"Баланс: 250,75 руб."_s);
    }

    void invoiceRefusedOrUnanswered()
    {
        testsupport::FakeHttpService fake;
        home->pointHostAt(u"TrueApi"_s, fake);
        fake.replyJson(u"POST"_s, kInvoicePath, {{"error_message", "Договор не найден"}}, 404);
        createFormsWithToken();
        // The fields are filled by hand without FormActivate, so no session window values are
        // needed.
        frmSchet->edLS->setText(u"1"_s);
        frmSchet->edEMail->setText(u"a@b.ru"_s);
        frmSchet->SpeedButton1Click();
        QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка (404) Договор не найден"_s);

        // Replaces the refusal on the same path. A refusal is written to the status line, but
        // silence from the server is reported in a message box.
        fake.noAnswer(u"POST"_s, kInvoicePath);
        frmSchet->SpeedButton1Click();
        QCOMPARE(prompt->lastText(), u"Сервер честного знака не отвечает или отсутствует интернет"_s);
    }

    void invoiceChecksItsFields_data()
    {
        // An empty address and a malformed one have different messages. "a@bru" lacks the dot and
        // "a.b.ru" lacks the at sign, so each row breaks exactly one condition.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("ls");
        QTest::addColumn<QString>("message");
        QTest::newRow("no e-mail") << QString() << u"1"_s
                                   << u"Необходимо ввести E-Mail, на который будет отправлен счет!"_s;
        QTest::newRow("no dot") << u"a@bru"_s << u"1"_s
                                << u"Необходимо ввести корректный E-Mail, на который будет отправлен счет!"_s;
        QTest::newRow("no at sign")
            << u"a.b.ru"_s << u"1"_s
            << u"Необходимо ввести корректный E-Mail, на который будет отправлен счет!"_s;
        QTest::newRow("no account") << u"a@b.ru"_s << QString()
                                    << u"Необходимо ввести лицевой счет, который будет пополнен!"_s;
    }
    void invoiceChecksItsFields()
    {
        QFETCH(QString, email);
        QFETCH(QString, ls);
        QFETCH(QString, message);
        testsupport::FakeHttpService fake;
        home->pointHostAt(u"TrueApi"_s, fake);
        createFormsWithToken();
        frmSchet->edLS->setText(ls);
        frmSchet->edEMail->setText(email);
        frmSchet->SpeedButton1Click();
        QCOMPARE(prompt->lastText(), message);
        // A failed check must stop before the network: no request may reach the service.
        QCOMPARE(fake.count(), 0);
    }

    // ---- order-station client token and EDO id

    void suzTokenSignIn()
    {
        testsupport::FakeHttpService fake;
        fake.replyJson(u"GET"_s, u"/api/v3/true-api/auth/key"_s, {{"uuid", "u-1"}, {"data", "RANDOM"}});
        // The POST answers are used up in order, one for each call below, while the key route
        // gives the same answer each time. The path ends in conn-7, the IdConnect from
        // participant().
        fake.replySequence(u"POST"_s, u"/api/v3/true-api/auth/simpleSignIn/conn-7"_s,
                           {testsupport::FakeResponse::json({{"token", "client-token"}}),
                            testsupport::FakeResponse::json(
                                {{"description", "Организация не зарегистрирована в ГИС МТ"}}, 400),
                            testsupport::FakeResponse::json({{"error_message", "Неверная подпись"}}, 400)});
        writeIni(participant(QString()) + u"[CRPT]\nMCHdINN=7800000001\n"_s);
        home->pointHostAt(u"TrueApi"_s, fake);
        createFormsWithToken();
        QCOMPARE(SUZ_Unit::GetSuzTokenTrueApi(), u"client-token"_s);
        // The uuid from the key answer is sent back, and the inn is MCHdINN from [CRPT], not the
        // participant's own INN.
        QCOMPARE(fake.last().body, QByteArray(R"({"uuid":"u-1","data":"","inn":"7800000001"})"));
        QCOMPARE(SUZ_Unit::GetSuzTokenTrueApi(), QString());
        // The two refusals read differently: a description gets the "Ошибка (400)" prefix, while
        // an error_message is shown bare. Both return an empty token.
        QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка (400) Организация не зарегистрирована в ГИС МТ"_s);
        QCOMPARE(SUZ_Unit::GetSuzTokenTrueApi(), QString());
        QCOMPARE(SUZ_Form->lbErr->text(), u"Неверная подпись"_s);
        fake.verifyDone();
    }

    void edoIdStoredOnlyForLiteId()
    {
        testsupport::FakeHttpService fake;
        // Two answers in order: ABC-9 must leave the stored 2LT-0001 alone and keep the panel
        // hidden, and 2LT-7777 must replace it and show the panel.
        fake.replySequence(u"GET"_s, u"/api/v4/true-api/edo/inn/"_s + kInn,
                           {testsupport::FakeResponse::json({{"id", "ABC-9"}}),
                            testsupport::FakeResponse::json({{"id", "2LT-7777"}})});
        writeIni(participant(QString()));
        home->pointHostAt(u"TrueApi"_s, fake);
        createFormsWithToken();
        SUZ_Form->btnEDOClick();
        QVERIFY(SUZ_Form->pEDO->isHidden());
        QCOMPARE(SUZ_Form->edEDO->text(), u"2LT-0001"_s);
        SUZ_Form->btnEDOClick();
        QVERIFY(!SUZ_Form->pEDO->isHidden());
        QCOMPARE(SUZ_Form->edEDO->text(), u"2LT-7777"_s);
        QCOMPARE(fake.last().header("Authorization"), QByteArray("Bearer operator-token"));
        // New windows read the id afresh, which proves that it was stored and not merely left in
        // the edit field.
        destroyForms();
        createFormsWithToken();
        QCOMPARE(SUZ_Form->edEDO->text(), u"2LT-7777"_s);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, as the
// next line does. Without it the build fails at linking.
TEXTORIAN_TEST_MAIN(TestSessionWindow)
#include "tst_sessionwindow.moc"
