#include "marketplaces/FbsBases.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace FbsUnit;
using platform::sql::Upsert;

Q_DECLARE_METATYPE(FbsUnit::Marketplace)

// The two marketplace databases on real SQLite files in a fresh home.
class TestFbsBases : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    // A connection of the test's own, for looking at the file from outside.
    template <class F> void raw(const QString& path, F&& use)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            use(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(u"raw"_s);
    }
    void makeFolder(Marketplace m) { QVERIFY(QDir().mkpath(MarketplaceFolder(m))); }
    static bool usersAlone(const QString& path)
    {
        const QFile::Permissions others =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        return !(QFile::permissions(path) & others);
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void createdWithSchema_data()
    {
        QTest::addColumn<Marketplace>("m");
        QTest::addColumn<QString>("file");
        QTest::newRow("ozon") << Marketplace::Ozon << u"!OZON!/OzonBaze.sqlite"_s;
        QTest::newRow("wb") << Marketplace::Wb << u"!WB!/WbBaze.sqlite"_s;
    }
    // First use creates the file with every table, its columns and key, readable by
    // the user alone; without the marketplace's folder nothing is made.
    void createdWithSchema()
    {
        QFETCH(Marketplace, m);
        QFETCH(QString, file);
        QCOMPARE(MarketplaceBasePath(m), home->file(file));
        QVERIFY(!ConnectMarketplaceBase(m));
        QVERIFY(!QFile::exists(home->file(file)));
        makeFolder(m);
        QVERIFY(ConnectMarketplaceBase(m));
        QVERIFY(usersAlone(home->file(file)));
        const auto schema = m == Marketplace::Ozon ? OzonSchema() : WbSchema();
        raw(home->file(file), [&](QSqlDatabase& db) {
            QStringList tables = db.tables();
            tables.sort();
            QStringList declared;
            for (const auto& t : schema)
                declared << t.name;
            declared.sort();
            QCOMPARE(tables, declared);
            for (const auto& t : schema) {
                QSqlQuery q(db);
                QVERIFY(q.exec(u"SELECT name, type, pk FROM pragma_table_info('"_s + t.name +
                               u"') ORDER BY cid"_s));
                QStringList columns, key;
                while (q.next()) {
                    columns << q.value(0).toString() + u' ' + q.value(1).toString();
                    if (q.value(2).toInt() > 0)
                        key << q.value(0).toString();
                }
                QStringList expected;
                for (const auto& c : t.columns)
                    expected << c.name +
                                    (c.type == platform::sql::Type::Integer ? u" INTEGER"_s : u" TEXT"_s);
                QCOMPARE(columns, expected);
                QCOMPARE(key, t.key);
            }
        });
        QVERIFY(prompt->texts().isEmpty());
    }

    // The schema's named columns and kinds the other work relies on.
    void schemaNames()
    {
        const auto columns = [](const QList<platform::sql::Table>& schema, const QString& table) {
            QStringList out;
            for (const auto& t : schema)
                if (t.name == table)
                    for (const auto& c : t.columns)
                        out << c.name + (c.type == platform::sql::Type::Integer ? u":i"_s : QString());
            return out;
        };
        QCOMPARE(columns(OzonSchema(), u"oz_cz"_s), (QStringList{u"zakaz"_s, u"qr_zakaz"_s, u"dm_ki"_s,
                                                                 u"dm_kiz"_s, u"status_kiz"_s, u"inn"_s}));
        QCOMPARE(columns(OzonSchema(), u"market"_s),
                 (QStringList{u"namemarket"_s, u"clientId"_s, u"apiKey"_s, u"inn"_s, u"seller"_s}));
        QVERIFY(columns(OzonSchema(), u"Tovar"_s).contains(u"has_fbs_stocks:i"_s));
        QCOMPARE(columns(WbSchema(), u"officeWB"_s).last(), u"selected:i"_s);
        QCOMPARE(columns(WbSchema(), u"Tovar"_s).mid(0, 3),
                 (QStringList{u"nmID:i"_s, u"imtID:i"_s, u"subjectID:i"_s}));
        QCOMPARE(columns(WbSchema(), u"wb_cz"_s).size(), 12);
    }

    // Insert, then update by the key; a null text is stored as "" and a Boolean as 0/1;
    // a write that changes no row is reported.
    void upserts()
    {
        makeFolder(Marketplace::Ozon);
        auto base = ConnectMarketplaceBase(Marketplace::Ozon);
        QVERIFY(base);
        QCOMPARE(base->upsert(u"oz_cz"_s, {{u"zakaz"_s, u"0123456789-0001-1"_s},
                                           {u"dm_ki"_s, u"0104601234567890215abc"_s},
                                           {u"dm_kiz"_s, u"\x1d"
                                                         u"93abcd"_s},
                                           {u"status_kiz"_s, QString()},
                                           {u"inn"_s, u"7707083893"_s}}),
                 Upsert::Inserted);
        // Un-bound from its code: the row stays with empty texts.
        QCOMPARE(base->upsert(u"oz_cz"_s, {{u"zakaz"_s, u"0123456789-0001-1"_s},
                                           {u"dm_ki"_s, QString()},
                                           {u"dm_kiz"_s, QString()}}),
                 Upsert::Updated);
        QCOMPARE(
            base->upsert(u"Tovar"_s,
                         {{u"product_id"_s, u"55"_s}, {u"archived"_s, true}, {u"is_discounted"_s, false}}),
            Upsert::Inserted);
        const auto row = base->find(u"oz_cz"_s, {{u"zakaz"_s, u"0123456789-0001-1"_s}});
        QVERIFY(row);
        QCOMPARE(row->value(u"inn"_s).toString(), u"7707083893"_s);
        raw(MarketplaceBasePath(Marketplace::Ozon), [](QSqlDatabase& db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(
                u"SELECT dm_ki IS NULL, dm_ki = '', dm_kiz = '', status_kiz = '', qr_zakaz IS NULL FROM oz_cz"_s));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QCOMPARE(q.value(1).toInt(), 1);
            QCOMPARE(q.value(2).toInt(), 1);
            QCOMPARE(q.value(3).toInt(), 1);
            QCOMPARE(q.value(4).toInt(), 1); // a column the insert left out
            QVERIFY(q.exec(u"SELECT archived, is_discounted, typeof(archived) FROM Tovar"_s));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toInt(), 0);
            QCOMPARE(q.value(2).toString(), u"integer"_s);
            QVERIFY(
                q.exec(u"CREATE TRIGGER frozen BEFORE UPDATE ON oz_cz BEGIN SELECT RAISE(IGNORE); END"_s));
        });
        QCOMPARE(
            base->upsert(u"oz_cz"_s, {{u"zakaz"_s, u"0123456789-0001-1"_s}, {u"inn"_s, u"500100732259"_s}}),
            Upsert::Failed);
        QVERIFY(!base->error().isEmpty());
        // A batch with a refused row writes none of its rows.
        QVERIFY(!base->upsertAll(u"oz_cz"_s, {{{u"zakaz"_s, u"A"_s}},
                                              {{u"zakaz"_s, u"0123456789-0001-1"_s}, {u"inn"_s, u"1"_s}}}));
        QVERIFY(!base->find(u"oz_cz"_s, {{u"zakaz"_s, u"A"_s}}));
        QVERIFY(base->upsertAll(u"oz_cz"_s, {{{u"zakaz"_s, u"A"_s}}, {{u"zakaz"_s, u"B"_s}}}));
        QVERIFY(base->find(u"oz_cz"_s, {{u"zakaz"_s, u"B"_s}}));
    }

    // A file that is no database, or one that lacks a table, is damaged: not opened,
    // not changed, no message from the connection itself.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("statement");
        QTest::newRow("no database") << QByteArray("Standard Jet DB\0\0\0 an Access file", 34) << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("lacks tables") << QByteArray() << u"CREATE TABLE oz_cz (zakaz TEXT PRIMARY KEY)"_s;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, statement);
        makeFolder(Marketplace::Ozon);
        const QString path = MarketplaceBasePath(Marketplace::Ozon);
        if (statement.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else {
            raw(path, [&](QSqlDatabase& db) { QVERIFY(QSqlQuery(db).exec(statement)); });
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(!ConnectMarketplaceBase(Marketplace::Ozon));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(prompt->texts().isEmpty());
    }

    // The access checks' "download": the base is made where the folder exists; an
    // existing file stays; without the folder the user is told.
    // A load into the WB base that was killed midway leaves its journal beside the
    // base; the next start undoes the stopped load (the rows before it stay) and the
    // journal is gone.
    void stoppedLoadIsUndoneAtTheNextStart()
    {
        makeFolder(Marketplace::Wb);
        {
            auto base = ConnectMarketplaceBase(Marketplace::Wb);
            QVERIFY(base);
            QCOMPARE(base->upsert(u"officeWB"_s, {{u"id"_s, 9001}, {u"nameoffice"_s, u"Склад"_s}}),
                     platform::sql::Upsert::Inserted);
        }
        const QString path = MarketplaceBasePath(Marketplace::Wb);
        QString error;
        testsupport::runPython(u"marketplaces/stopped_load.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QFile::exists(path + u"-journal"_s));

        RecoverStoppedBaseWrites();
        QVERIFY(!QFile::exists(path + u"-journal"_s));
        auto base = ConnectMarketplaceBase(Marketplace::Wb);
        QVERIFY(base);
        const auto offices = base->select(u"officeWB"_s);
        QVERIFY(offices);
        QCOMPARE(offices->size(), 1);
        QCOMPARE(offices->first().value(u"nameoffice"_s).toString(), u"Склад"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    void downloadCreates()
    {
        QVERIFY(!DownloadMarketplaceBase(u"OZON"_s));
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не удалось создать базу данных, привязка КИЗ к заказам не возможна"_s});
        prompt->clearRecord();
        makeFolder(Marketplace::Wb);
        QVERIFY(DownloadMarketplaceBase(u"WB"_s));
        QVERIFY(ConnectMarketplaceBase(Marketplace::Wb));
        QFile::resize(MarketplaceBasePath(Marketplace::Wb), 0);
        QVERIFY(DownloadMarketplaceBase(u"WB"_s));
        QCOMPARE(QFileInfo(MarketplaceBasePath(Marketplace::Wb)).size(), 0);
        QVERIFY(prompt->texts().isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestFbsBases)
#include "tst_fbsbases.moc"
