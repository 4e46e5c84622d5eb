#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "operator/InfoKM.h"
#include "operator/SUZ_Form.h"
#include "platform/StringGrid.h"
#include "support/CmsCheck.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QFrame>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

// The main window's commands that go to the operator: the cancellation of a receipt
// withdrawal and the grid's code check, against the fake operator.
class TestMainCommands : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    // The session window with an operator token from the fake.
    void signIn()
    {
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        Shoes::KodTG = u"lp"_s;
        prompt->clearRecord();
    }

private slots:
    void init() { QVERIFY(startSignedSession()); }
    void cleanup() { endSignedSession(); }

    // The document carries the trimmed participant INN and the id escaped by the JSON
    // writer; the operator gets exactly those bytes and a signature over them.
    void cancellationIsSignedAndSent()
    {
        signIn();
        Markirovka->INN_CZ->setText(u" 7707083893 "_s);

        prompt->expectAnswer(platform::ModalResult::OK);
        Markirovka->LK_GTIN_RECEIPT_CANCEL(u"rc-\"7\"\\x"_s);

        const QByteArray expected =
            "{\"inn\":\"7707083893\",\"lk_gtin_receipt_id\":\"rc-\\\"7\\\"\\\\x\",\"version\":1}";
        const auto requests = op->http().requests();
        const auto post = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
            return r.path == u"/api/v3/true-api/lk/documents/create"_s;
        });
        QVERIFY(post != requests.end());
        static const QRegularExpression shape(
            uR"re(^\{"document_format":"MANUAL","product_document":"([A-Za-z0-9+/=]+)","signature":"([A-Za-z0-9+/=]+)","type":"LK_GTIN_RECEIPT_CANCEL"\}$)re"_s);
        const auto m = shape.match(QString::fromLatin1(post->body));
        QVERIFY2(m.hasMatch(), post->body.constData());
        QCOMPARE(QByteArray::fromBase64(m.captured(1).toLatin1()), expected);
        QVERIFY(opensslVerifies(m.captured(2).toLatin1(), expected));
        QVERIFY(!opensslVerifies(m.captured(2).toLatin1(), expected + " "));
        QVERIFY(!prompt->texts().isEmpty());
        QVERIFY(prompt->texts().first().contains(u" успешно создан в системе"_s));
    }

    // "Проверить в ГИС МТ" on a filled grid: the selected row's code is asked for, the
    // window shows its fresh report under its own caption.
    void checkShowsTheSelectedCode()
    {
        signIn();
        const QString code = u"0104600000000017215AAAAAAAAAAAA"_s;
        op->http().reply(u"POST"_s, u"/api/v3/true-api/cises/info"_s, 200,
                         testsupport::cisesFixture(u"info_one.json"_s));
        op->http().reply(u"POST"_s, u"/api/v3/true-api/cises/history"_s, 200, "[]");
        platform::StringGrid* g = Markirovka->sgKod;
        g->setRowCount(3);
        g->setCells(1, 0, u"0104600000000024215BBBBBBBBBBBB"_s);
        g->setCells(1, 1, code);
        g->setCells(1, 2, u"0104600000000031215CCCCCCCCCCCC"_s);
        g->setRow(1);
        InfoKM->Panel2->setVisible(false);
        InfoKM->reKod->setPlainText(u"stale report"_s);

        QString shown, title;
        bool panel = false;
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, InfoKM, [&] {
            if (!InfoKM->isVisible())
                return;
            watch.stop();
            shown = InfoKM->reKod->toPlainText();
            title = InfoKM->windowTitle();
            panel = InfoKM->Panel2->isVisibleTo(InfoKM);
            InfoKM->close();
        });
        watch.start();
        Markirovka->N9Click();

        QCOMPARE(title, u"Информация о коде маркировки в ГИС МТ"_s);
        QVERIFY(panel);
        QVERIFY2(shown.startsWith(u"           ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ\n         "_s + code),
                 qPrintable(shown));
        QVERIFY(!shown.contains(u"stale report"_s));
        QVERIFY(shown.contains(u"ИСТОРИЯ КОДА МАРКИРОВКИ НЕ НАЙДЕНА В СИСТЕМЕ"_s));
        QVERIFY(prompt->texts().isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
