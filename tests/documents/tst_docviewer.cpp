#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "documents/DocumentWindowFixture.h"
#include "documents/frmDoc_info.h"
#include "operator/SUZ_Form.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorJournal.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

const QString kInn = u"7707083893"_s;
const QString C1 = u"0104601234567890215codeAAAA001"_s;
const QString C2 = u"0104601234567890215codeAAAA002"_s;

QString fixture(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/documents/") + name + u".json"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

using testsupport::screenshot;

} // namespace

// The document viewer in the program: the codes of each kind of document moved to
// the main grid, the delivery accepted and the withdrawal cancelled at the fake
// operator, the JSON saved and opened again through the session window.
class TestDocViewer : public QObject, protected testsupport::DocumentWindowFixture
{
    Q_OBJECT

    TfrmDoc_info* v = nullptr;

    void start()
    {
        signIn(kInn);
        v = frmDoc_info;
        prompt->clearRecord();
    }
    void open(const QString& name)
    {
        v->setDocumentText(fixture(name));
        // Showing runs the show handler; a window shown already is laid out again.
        if (v->isVisible())
            v->FormShow();
        else
            v->show();
    }
    // Runs `inspect` once the viewer shows modally (the opener's requests run event
    // loops of their own before it does); `inspect` closes it.
    void whenShown(const std::function<void()>& inspect)
    {
        auto* timer = new QTimer(v);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, v, [this, timer, inspect] {
            if (!v->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            inspect();
        });
        timer->start();
    }

private slots:
    void init() { QVERIFY(startSignedSession()); }
    void cleanup()
    {
        if (v)
            v->hide();
        endSignedSession();
        v = nullptr;
    }

    // Each kind's codes into the main grid; both windows close.
    void movesCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("checks");
        QTest::newRow("re-marking, new codes") << u"remark"_s << 0 << QStringList{C1, C2} << QStringList();
        QTest::newRow("re-marking, old codes")
            << u"remark"_s << 1 << QStringList{u"0104601234567890215oldAAAA001"_s, QString()}
            << QStringList();
        QTest::newRow("cash receipt with check codes")
            << u"cash_receipt"_s << 0 << QStringList{C1 + u"1"_s, u"4601234567890"_s}
            << QStringList{QString(QChar(29)) + u"91EE06"_s + QChar(29) + u"92abc"_s, QString()};
        QTest::newRow("sets, each set once")
            << u"sets"_s << 1 << QStringList{u"0104600000000001215SET0001"_s, u"0104600000000001215SET0002"_s}
            << QStringList();
        QTest::newRow("sets, nested codes as listed")
            << u"sets"_s << 0 << QStringList{C1, C2, u"0104601234567890215codeAAAA003"_s} << QStringList();
    }
    void movesCodes()
    {
        QFETCH(QString, name);
        QFETCH(int, choice);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, checks);
        start();
        SUZ_Form->show();
        Markirovka->sgKod->setCells(1, 0, u"кодов пользователя не остаётся"_s);
        open(name);
        v->rgNewOldItems[choice]->setChecked(true);
        QVERIFY(v->sbSaveKode->isEnabled());
        v->sbSaveKodeClick();
        QCOMPARE(column(1), codes);
        if (!checks.isEmpty())
            QCOMPARE(column(2), checks);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(!v->isVisible());
        QVERIFY(!SUZ_Form->isVisible());
    }

    // Old codes asked of a document without them: refused, back to the new codes,
    // the grid untouched; a view without code rows offers no transfer.
    void refusesEmptyMoves()
    {
        start();
        Markirovka->sgKod->setCells(1, 0, C2);
        open(u"remark_new_only"_s);
        QVERIFY(!v->pKode->isHidden());
        v->rgNewOldItems[1]->setChecked(true);
        v->sbSaveKodeClick();
        QCOMPARE(prompt->lastText(), u"В документе нет предыдущих кодов. Переносить не чего"_s);
        QVERIFY(v->rgNewOldItems[0]->isChecked());
        QCOMPARE(column(1), QStringList{C2});
        QVERIFY(v->isVisible());
        open(u"unknown_type"_s);
        QVERIFY(!v->sbSaveKode->isEnabled());
        open(u"not_json"_s);
        QVERIFY(v->sgKode->isHidden());
        QVERIFY(!v->reDoc->isHidden());
        QCOMPARE(v->reDoc->toPlainText(), fixture(u"not_json"_s));
        QVERIFY(!v->sbSaveKode->isEnabled());
        // The toggle shows the table again and back; the raw view shows the document
        // handed over, not the one before it.
        open(u"remark"_s);
        v->SpeedButton2Click();
        QVERIFY(v->sgKode->isHidden() && !v->reDoc->isHidden());
        QCOMPARE(v->reDoc->toPlainText(), fixture(u"remark"_s));
        v->SpeedButton2Click();
        QVERIFY(!v->sgKode->isHidden() && v->reDoc->isHidden());
        QCOMPARE(v->sgKode->Rows(0).mid(0, 3), (QStringList{u"№"_s, u"КИ (новый)"_s, u"КИ (старый)"_s}));
        QCOMPARE(v->Edit1->text(), u"doc-remark  от 01.03.2026 10:15"_s);
        screenshot(v, u"viewer-remark.png"_s);
    }

    // "Принять поставку": signed and taken by the fake, the moment in UTC, the TN VED
    // kept from the products, a price that is no number sent as 0.
    void acceptsDelivery()
    {
        start();
        open(u"eas_crossborder"_s);
        QVERIFY(!v->pSign->isHidden());
        QVERIFY(!v->pKKT->isHidden());
        screenshot(v, u"viewer-crossborder.png"_s);
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        v->SpeedButton3Click();
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents[0].type, u"LP_ACCEPT_GOODS"_s);
        const json d = json::parse(documents[0].document.toStdString());
        QCOMPARE(QString::fromStdString(d["release_order_number"]), u"doc-eas_crossborder"_s);
        QCOMPARE(QString::fromStdString(d["exporter_name"]), u"ОАО \"Экспорт\""_s);
        const QString accepted = QString::fromStdString(d["acceptance_date"]);
        QVERIFY(accepted.endsWith(u'Z'));
        const QDateTime at = QDateTime::fromString(accepted, Qt::ISODateWithMs);
        QVERIFY(at >= before && at <= QDateTime::currentDateTimeUtc().addSecs(1));
        QCOMPARE(
            QString::fromStdString(d["products"].dump()),
            u"[{\"uit_code\":\"0104601234567890215codeAAAA001\",\"accepted\":\"true\",\"tnved_code\":"
            u"\"6204430000\",\"product_cost\":1500.5,\"product_tax\":250},{\"uit_code\":"
            u"\"0104601234567890215codeAAAA002\",\"accepted\":\"true\",\"product_cost\":0,\"product_tax\":0}]"_s);
        QVERIFY(v->isVisible());
        // Another status offers no acceptance.
        v->setDocumentText(fixture(u"eas_crossborder"_s).replace(u"WAIT_ACCEPTANCE"_s, u"ACCEPTED"_s));
        v->FormShow();
        QVERIFY(v->pSign->isHidden());
    }

    // "Отменить вывод": the cancellation of the withdrawal by its number.
    void cancelsWithdrawal()
    {
        start();
        open(u"receipt"_s);
        QVERIFY(!v->pVozvrat->isHidden());
        QVERIFY(!v->sbSaveKode->isEnabled()); // not processed successfully
        QCOMPARE(v->sgKode->Cells(2, 1), u"0,07"_s);
        screenshot(v, u"viewer-withdrawal.png"_s);
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        v->sbReturnClick();
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents[0].type, u"LK_RECEIPT_CANCEL"_s);
        QCOMPARE(QString::fromUtf8(documents[0].document),
                 u"{\"inn\":\"7707083893\",\"lk_receipt_id\":\"doc-receipt\"}"_s);
    }

    // "Просмотр" of a journal row: the document read by its id opens in the viewer.
    void opensFromJournal()
    {
        start();
        auto data = std::make_shared<testsupport::JournalData>();
        data->documents = testsupport::sampleDocuments();
        testsupport::addJournalRoutes(*op, data);
        platform::StringGrid* g = SUZ_Form->sgZakaz;
        g->setColCount(3);
        g->setRowCount(2);
        g->setCells(1, 1, u"doc-eas_crossborder"_s);
        g->setRow(1);
        QString number;
        bool sign = false;
        whenShown([&] {
            number = v->lbNumberDok->text();
            sign = !v->pSign->isHidden();
            v->SpeedButton1Click();
        });
        SUZ_Form->nViewDocClick();
        QCOMPARE(number, u"doc-eas_crossborder"_s);
        QVERIFY(sign);
        QVERIFY(!v->isVisible());
    }

    // The JSON saved as UTF-8 opens again through the session window with its
    // Cyrillic text intact.
    void savesAndOpens()
    {
        start();
        open(u"crossborder"_s);
        const QString text = v->documentText();
        QVERIFY(text.contains(u"ОАО Экспорт"_s));
        prompt->expectFile(home->file(u"saved"_s));
        v->FileSaveAs1Accept();
        v->hide();
        QFile saved(home->file(u"saved.json"_s));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("\r\n"));

        SUZ_Form->cbTipDoc->setCurrentIndex(30);
        SUZ_Form->cbTipDocSelect();
        prompt->expectFile(home->file(u"saved.json"_s));
        QString shown;
        whenShown([&] {
            shown = v->Label5->text();
            v->SpeedButton1Click();
        });
        SUZ_Form->sbAllDokClick();
        QCOMPARE(shown, u"Экспортер: ОАО Экспорт"_s);
        QCOMPARE(v->documentText(), text);
    }
};

TEXTORIAN_TEST_MAIN(TestDocViewer)
#include "tst_docviewer.moc"
