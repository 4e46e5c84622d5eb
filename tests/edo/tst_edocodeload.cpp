#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "edo/EdoCodeLoad.h"
#include "platform/StringGrid.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QChar GS(29);
const QString kCode31 = u"0104601234567890215AbCdEfGhIjKl"_s;
// The code with its key and crypto code written without separators: 31 + 6 + 46.
const QString kCode83 = u"0104601234567890216MnOpQrStUvWx"_s + u"91EE06"_s + u"92"_s + QString(44, u'k');
const QString kCode40 = u"0104601234567890217ZyXwVuTsRqPo123456789"_s;

QString record(int line, const QString& code, const QString& name = u"Товар"_s)
{
    const QString n = QString::number(line);
    return n + u";\""_s + code + u"\";;\""_s + name + u"\";\"   100,00\";"_s + n;
}

} // namespace

class TestEdoCodeLoad : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startSession();
        createForms();
    }
    void cleanup() { endSession(); }

    // Line 1 of a document with lines 1 to 12 keeps only its own codes.
    void positionScope()
    {
        QStringList records;
        for (int line = 1; line <= 12; ++line)
            records << record(line, kCode31 + QString::number(line));
        EDO_OUT::KeepLineRecords(records, u"1"_s);
        QCOMPARE(records, QStringList{record(1, kCode31 + u"1"_s)});
    }

    // Codes longer than 31 characters are split into code and tail, the long tail with
    // its separators back; entities resolved; titles in the header grid.
    void reconciliation()
    {
        TMarkirovka* m = Markirovka;
        const QStringList records{record(1, kCode31.chopped(1) + u"&quot;"_s, u"Платье &quot;Лето&quot;"_s),
                                  record(2, kCode83), record(12, kCode40)};
        QVERIFY(EDO_OUT::LoadEdoCodes(*m, records, EDO_OUT::CodeLoadView::Reconciliation));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QCOMPARE(m->sgKod->RowCount(), 3);
        QCOMPARE(m->sgKod->ColCount(), 6);
        QCOMPARE(m->sgKod->Rows(0), (QStringList{u"1"_s, kCode31.chopped(1) + u'"', u" "_s,
                                                 u"Платье \"Лето\""_s, u"   100,00"_s, u"1"_s}));
        QCOMPARE(m->sgKod->Cells(1, 1), kCode83.left(31));
        QCOMPARE(m->sgKod->Cells(2, 1), GS + u"91EE06"_s + GS + u"92"_s + QString(44, u'k'));
        QCOMPARE(m->sgKod->Cells(1, 2), kCode40.left(31));
        QCOMPARE(m->sgKod->Cells(2, 2), u"123456789"_s);
        QCOMPARE(m->sgKod->Cells(0, 2), u"3"_s);
        QCOMPARE(m->sgKod->Cells(5, 2), u"12"_s);
        QCOMPARE(m->sgKod->ColWidths(5), 70);
        QVERIFY(m->sgKod->ColWidths(2) >= 50);
        QCOMPARE(m->sgKodZ->ColCount(), 6);
        QCOMPARE(m->sgKodZ->Rows(0).mid(1),
                 (QStringList{u"КИ (код идентификации)"_s, u"Ключ и код проверки"_s,
                              u"Наименование товаров"_s, u"Цена"_s, u"№ стр"_s}));
        for (int c = 0; c < 6; ++c)
            QCOMPARE(m->sgKodZ->ColWidths(c), m->sgKod->ColWidths(c));
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            m->resize(1280, 1000);
            m->show();
            m->grab().save(QDir(dir).filePath(u"edo_code_load.png"_s));
        }
    }

    // Codes of 31 characters stay whole; with no longer code the tail column is hidden
    // and untitled. The code view keeps long codes whole as well.
    void wholeCodes_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("code");
        QTest::newRow("31 characters") << int(EDO_OUT::CodeLoadView::Reconciliation) << kCode31;
        QTest::newRow("code view keeps 83") << int(EDO_OUT::CodeLoadView::CodeView) << kCode83;
    }
    void wholeCodes()
    {
        QFETCH(int, view);
        QFETCH(QString, code);
        TMarkirovka* m = Markirovka;
        QVERIFY(EDO_OUT::LoadEdoCodes(*m, {record(1, code)}, EDO_OUT::CodeLoadView(view)));
        QCOMPARE(m->sgKod->Cells(1, 0), code);
        QCOMPARE(m->sgKod->Cells(2, 0), u" "_s);
        QCOMPARE(m->sgKod->ColWidths(2), -1);
        QCOMPARE(m->sgKodZ->ColWidths(2), -1);
        QCOMPARE(m->sgKodZ->Cells(2, 0), QString());
    }

    // A document without codes: the message, and the code grid keeps what it held.
    void noCodes()
    {
        TMarkirovka* m = Markirovka;
        m->sgKod->setRowCount(1);
        m->sgKod->setColCount(3);
        m->sgKod->setCells(1, 0, kCode31);
        QVERIFY(!EDO_OUT::LoadEdoCodes(*m, {}, EDO_OUT::CodeLoadView::Reconciliation));
        QCOMPARE(prompt->lastText(), u"В выбранном документе отсутствуют коды маркировки"_s);
        QCOMPARE(m->sgKod->Cells(1, 0), kCode31);
    }
};

TEXTORIAN_TEST_MAIN(TestEdoCodeLoad)
#include "tst_edocodeload.moc"
