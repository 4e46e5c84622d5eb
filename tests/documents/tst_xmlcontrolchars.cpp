/*
 * Sends strings with control characters through three XML writers and compares what a parser finds
 * with the cleaned strings. Each test fills the fields of its writer and hands the bytes to
 * readBack, which stores them in the session's home and runs the Python script for that kind of
 * file. The scripts answer with JSON of different shapes, so each test picks out its values in its
 * own way.
 */
#include "documents/IntroductionXml.h"
#include "documents/Return.h"
#include "documents/Withdrawal.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A code read with a group separator and a stray control character, and a document
// number pasted with a control character: none of them may reach a file.
const QString kCode = u"0104601234567890215abc\u001d93\u0001xyz"_s;
const QString kCodeClean = u"0104601234567890215abc93xyz"_s;
const QString kNumber = u"Д-\u0002\u000b1"_s;
const QString kNumberClean = u"Д-1"_s;

} // namespace

// The introduction, return and withdrawal files leave out the characters an XML
// document cannot hold, so that a parser reads them: Python's XML parser reads
// each file back.
class TestXmlControlChars : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    QJsonObject readBack(const QByteArray& text, const QString& script)
    {
        const QString path = home->file(u"file.xml"_s);
        QFile file(path);
        // QVERIFY cannot be used in a function that returns a value. The empty object makes the
        // caller's comparisons fail instead, since they expect text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(text);
        file.close();
        QString error;
        const QJsonObject o = testsupport::runPythonJson(script, {path}, &error).object();
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return o;
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void introductionFile()
    {
        Introduction::Fields f;
        f.kind = Introduction::kRF;
        f.group = u"lp"_s;
        f.inn = u"7707083893"_s;
        f.dateVvod = QDate(2026, 12, 10);
        f.tnved = u"6204430000"_s;
        f.sertKind = u"Сертификат соответствия"_s;
        f.sertNumber = kNumber;
        f.sertDate = QDate(2026, 1, 15);
        std::vector<Introduction::Row> rows = {{kCode, {}, {}, {}, {}}};
        const QJsonObject o = readBack(IntroductionXml::introductionFile(f, rows, QDate(2026, 12, 14)),
                                       u"introduction/read_xml.py"_s);
        // The whole lists are compared, so a second code or number in the file would fail as well.
        QCOMPARE(o.value(u"codes"_s).toVariant().toStringList(), QStringList{kCodeClean});
        QCOMPARE(o.value(u"numbers"_s).toVariant().toStringList(), QStringList{kNumberClean});
    }

    void returnFile()
    {
        // Retail with Прочее writes both the number and the custom name, so one file covers three
        // places where a control character could slip through.
        const Return::Fields f{u"7707083893"_s,    Return::kRetail, u"Прочее"_s, kNumber,
                               QDate(2026, 12, 5), u"Акт\u0007"_s,  false};
        const QJsonObject o = readBack(Return::returnFile(f, {kCode}), u"return/read_return.py"_s);
        const QJsonObject product = o.value(u"products"_s).toArray().at(0).toObject();
        QCOMPARE(product.value(u"ki"_s).toString(), kCodeClean);
        QCOMPARE(product.value(u"primary_document_number"_s).toString(), kNumberClean);
        QCOMPARE(product.value(u"primary_document_custom_name"_s).toString(), u"Акт"_s);
    }

    void withdrawalFile()
    {
        Withdrawal::Fields f;
        f.reason = u"Конфискация"_s;
        f.kind = u"Универсальный передаточный документ"_s;
        f.inn = u"7707083893"_s;
        f.group = u"lp"_s;
        f.actionDate = QDate(2026, 12, 1);
        f.docNumber = kNumber;
        f.docDate = QDate(2026, 11, 30);
        const std::vector<Withdrawal::Row> rows = {{kCode, {}}};
        const QJsonObject o = readBack(Withdrawal::VivodXml(f, rows), u"xml/read_withdrawal.py"_s);
        // This script gives a product as an array of name and value pairs, so the checks below
        // also fix the order: the code first, the document number second.
        const QJsonArray product = o.value(u"products"_s).toArray().at(0).toArray();
        QVERIFY(!product.isEmpty());
        QCOMPARE(product.at(0).toArray().at(1).toString(), kCodeClean);
        QCOMPARE(product.at(1).toArray().at(0).toString(), u"primary_document_number"_s);
        QCOMPARE(product.at(1).toArray().at(1).toString(), kNumberClean);
    }
};

TEXTORIAN_TEST_MAIN(TestXmlControlChars)
#include "tst_xmlcontrolchars.moc"
