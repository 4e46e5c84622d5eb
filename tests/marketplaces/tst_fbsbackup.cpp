#include "marketplaces/FbsBackup.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "platform/Cp1251.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;

namespace {

const QString kNoRecords = u"В выбранном Вами файле нет ни одной записи"_s;
const QString kGs = QString(QChar(29));

// A binding as the scan stores it: a code whose tail starts at a group separator and
// holds a quote, a posting number with the sign of number, and one without a QR text.
const QString kCode = u"0104600439931256215Qbag!\"<8p"_s;
const QString kTail = kGs + u"93dGVz\\"_s + kGs + u"91EE06"_s;

} // namespace

// The copy of the OZON order base on the administrator tab: written from `oz_cz` to a
// file and read back into a base, on real files and a real database.
class TestFbsBackup : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;

    QString backupFile() const { return FbsUnit::MarketplaceFolder(Marketplace::Ozon) + u"/oz_cz.json"_s; }

    // Statements on the base from outside the window; the rows of a SELECT, NULL as
    // "<NULL>".
    QList<QStringList> sql(const QString& statement)
    {
        QList<QStringList> out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"look"_s);
            db.setDatabaseName(FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
            if (db.open()) {
                QSqlQuery q(db);
                if (!q.exec(statement))
                    out << QStringList{u"error: "_s + q.lastError().text()};
                while (q.isSelect() && q.next()) {
                    QStringList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row << (q.isNull(i) ? u"<NULL>"_s : q.value(i).toString());
                    out << row;
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(u"look"_s);
        return out;
    }
    QList<QStringList> bindings()
    {
        return sql(u"SELECT zakaz, qr_zakaz, dm_ki, dm_kiz FROM oz_cz ORDER BY rowid"_s);
    }

    void openOzon()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"OZON"_s));
        f->show();
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        QVERIFY(f->ozonBase());
    }
    // The copy chosen in the open dialog; `answer` to the question before adding.
    void load(const QString& path, std::optional<platform::ModalResult> answer = std::nullopt)
    {
        prompt->expectFile(path);
        if (answer)
            prompt->expectAnswer(*answer);
        f->sbOpenBase->click();
    }

private slots:
    void init()
    {
        startSession();
        createForms();
        f = FbsForm;
        QVERIFY(f);
    }
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
    }

    // oz_cz -> file -> empty table -> oz_cz gives the same texts byte for byte; a NULL
    // column is left out of the file and comes back as an empty text; loading the file
    // again adds nothing.
    void roundTrip()
    {
        openOzon();
        QCOMPARE(sql(u"INSERT INTO oz_cz (zakaz, qr_zakaz, dm_ki, dm_kiz, status_kiz, inn) VALUES "
                     u"('0123456789-0001-1', 'Заказ №1 \"срочно\"', '"_s +
                     kCode + u"', '"_s + kTail + u"', '', '7707083893')"_s),
                 QList<QStringList>{});
        QCOMPARE(sql(u"INSERT INTO oz_cz (zakaz, dm_ki, dm_kiz) VALUES ('0123456789-0002-1', '"_s + kCode +
                     u"', '')"_s),
                 QList<QStringList>{});
        const QList<QStringList> before = bindings();
        QCOMPARE(before[1][1], u"<NULL>"_s);

        f->sbSaveBase->click();
        QFile file(backupFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // One line in windows-1251; the separator escaped, the NULL column left out.
        QVERIFY(bytes.startsWith("{\"postings\":[{\"zakaz\":\"0123456789-0001-1\",\"qr_zakaz\":"));
        QVERIFY(bytes.endsWith("]}\n"));
        QCOMPARE(bytes.count('\n'), 1);
        QVERIFY(bytes.contains(platform::toCp1251(u"Заказ №1 \\\"срочно\\\""_s)));
        QVERIFY(bytes.contains("\\u001d93dGVz\\\\\\u001d91EE06"));
        QVERIFY(bytes.contains("{\"zakaz\":\"0123456789-0002-1\",\"dm_ki\":"));
        QVERIFY(!bytes.contains(char(29)));
        QVERIFY(prompt->texts().isEmpty());

        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        f->pcOzon->setCurrentWidget(f->tsSettings);
        f->sbSettingsAdmin->click();
        testsupport::screenshot(f, u"fbs_administrator.png"_s);
        QCOMPARE(sql(u"DELETE FROM oz_cz"_s), QList<QStringList>{});
        load(backupFile());
        QCOMPARE(prompt->requests().first().directory, FbsUnit::MarketplaceFolder(Marketplace::Ozon));
        QCOMPARE(prompt->texts(), QStringList{});
        QList<QStringList> expected = before;
        expected[1][1] = QString(); // no QR text in the copy: an empty one
        QCOMPARE(bindings(), expected);
        QCOMPARE(bindings()[0][3].toUtf8(), kTail.toUtf8());

        prompt->clearRecord();
        load(backupFile());
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(bindings(), expected);
    }

    // A file written elsewhere with raw control characters in its strings and a
    // posting this base has: the new one is added without a word, the known one keeps
    // its code; a record the base refuses is passed over and the others still go in.
    void foreignFileAndRefusedRecord()
    {
        openOzon();
        QCOMPARE(
            sql(u"INSERT INTO oz_cz (zakaz, qr_zakaz, dm_ki, dm_kiz) VALUES ('A-1', 'qr', 'mine', '')"_s),
            QList<QStringList>{});
        QCOMPARE(sql(u"CREATE TRIGGER no_c BEFORE INSERT ON oz_cz WHEN NEW.zakaz = 'C-3' "
                     u"BEGIN SELECT RAISE(FAIL, 'refused'); END"_s),
                 QList<QStringList>{});
        const QString path = home->write(
            u"copy.json"_s,
            platform::toCp1251(u"{\"postings\":[{\"zakaz\":\"A-1\",\"dm_ki\":\"theirs\"},"
                               u"{\"zakaz\":\"C-3\",\"dm_ki\":\"refused\"},"
                               u"{\"zakaz\":\"Б-2\",\"qr_zakaz\":\"\",\"dm_ki\":\"код\",\"dm_kiz\":\""_s +
                               kGs + u"91\tx\"}]}\r\n"_s));
        load(path);
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(bindings(), (QList<QStringList>{{u"A-1"_s, u"qr"_s, u"mine"_s, QString()},
                                                 {u"Б-2"_s, QString(), u"код"_s, kGs + u"91\tx"_s}}));
    }

    // Whatever is not a copy of ours is refused with the message and changes no row.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = "{\"postings\":[{\"zakaz\":\"N-1\",\"dm_ki\":\"c\"},{\"zakaz\":\"N-2\"}]}\n";
        QTest::newRow("cut off") << good.left(good.size() - 8);
        QTest::newRow("not JSON") << QByteArray("zakaz;dm_ki\r\nN-1;c\r\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("no postings") << QByteArray("{\"orders\":[{\"zakaz\":\"N-1\"}]}");
        QTest::newRow("empty postings") << QByteArray("{\"postings\":[]}\n");
        QTest::newRow("element no object") << QByteArray("{\"postings\":[{\"zakaz\":\"N-1\"},\"N-2\"]}");
        QTest::newRow("column no string") << QByteArray("{\"postings\":[{\"zakaz\":\"N-1\"},{\"zakaz\":2}]}");
        QTest::newRow("trailing garbage") << good + "{";
        QTest::newRow("nested too deep") << QByteArray("{\"postings\":[{\"zakaz\":\"N-1\",\"x\":") +
                                                QByteArray(300, '[') + QByteArray(300, ']') + "}]}";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        openOzon();
        QCOMPARE(sql(u"INSERT INTO oz_cz (zakaz, dm_ki) VALUES ('A-1', 'mine')"_s), QList<QStringList>{});
        load(home->write(u"copy.json"_s, bytes));
        QCOMPARE(prompt->texts(), QStringList{kNoRecords});
        QCOMPARE(bindings(), (QList<QStringList>{{u"A-1"_s, u"<NULL>"_s, u"mine"_s, u"<NULL>"_s}}));
    }

    // An empty base writes an empty copy, which reads as no records.
    void emptyBase()
    {
        openOzon();
        f->sbSaveBase->click();
        QFile file(backupFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{\"postings\":[]}\n"));
        load(backupFile());
        QCOMPARE(prompt->texts(), QStringList{kNoRecords});
    }

    // Characters outside the code page come back through their escapes.
    void outsideTheCodePage()
    {
        const QList<QVariantMap> rows{{{u"zakaz"_s, u"Z-1"_s},
                                       {u"qr_zakaz"_s, u"€ ✓ 😀"_s},
                                       {u"dm_ki"_s, QString(u""_s)},
                                       {u"dm_kiz"_s, QString(QChar(0)) + u"x"_s}}};
        const QByteArray text = FbsUnit::BackupText(rows);
        QVERIFY(text.contains("\\u2713"));
        QCOMPARE(FbsUnit::ReadBackup(text), std::optional(rows));
    }
};

TEXTORIAN_TEST_MAIN(TestFbsBackup)
#include "tst_fbsbackup.moc"
