#include "platform/Database.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace platform::sql;

Q_DECLARE_METATYPE(platform::sql::Table)

// The local database layer on real SQLite files in a fresh home.
class TestDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

    static QList<Table> schema()
    {
        return {{u"orders"_s,
                 {{u"market"_s},
                  {u"number"_s},
                  {u"status"_s},
                  {u"amount"_s, Type::Integer},
                  {u"label"_s, Type::Blob}},
                 {u"market"_s, u"number"_s}},
                {u"stocks"_s, {{u"sku"_s}, {u"quantity"_s, Type::Integer}}, {u"sku"_s}}};
    }
    QString dbFile() const { return home->file(u"market.db"_s); }

    // A second connection of the test's own on the same file, for looking at the
    // file from outside the layer.
    template <class F> void withRawConnection(F&& use)
    {
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw"_s);
            raw.setDatabaseName(dbFile());
            QVERIFY(raw.open());
            use(raw);
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"raw"_s);
    }
    int count(const QString& table)
    {
        int n = -1;
        withRawConnection([&](QSqlDatabase& raw) {
            QSqlQuery q(raw);
            if (q.exec(u"SELECT COUNT(*) FROM "_s + table) && q.next())
                n = q.value(0).toInt();
        });
        return n;
    }

private slots:
    void init() { home = std::make_unique<testsupport::TempHome>(); }
    void cleanup() { home.reset(); }

    // The declared tables are created with their columns and keys; opening the file
    // again keeps what it holds.
    void schemaIsCreated()
    {
        {
            Database db(dbFile(), schema());
            QVERIFY2(db.isOpen(), qPrintable(db.error()));
            QCOMPARE(db.upsert(u"stocks"_s, {{u"sku"_s, u"A-1"_s}, {u"quantity"_s, 5}}), Upsert::Inserted);
        }
        withRawConnection([](QSqlDatabase& raw) {
            QCOMPARE(raw.tables(), (QStringList{u"orders"_s, u"stocks"_s}));
            QSqlQuery q(raw);
            QVERIFY(q.exec(u"SELECT name, pk FROM pragma_table_info('orders') ORDER BY cid"_s));
            QStringList columns, key;
            while (q.next()) {
                columns << q.value(0).toString();
                if (q.value(1).toInt() > 0)
                    key << q.value(0).toString();
            }
            QCOMPARE(columns, (QStringList{u"market"_s, u"number"_s, u"status"_s, u"amount"_s, u"label"_s}));
            QCOMPARE(key, (QStringList{u"market"_s, u"number"_s}));
        });
        Database again(dbFile(), schema());
        QVERIFY(again.isOpen());
        QCOMPARE(again.find(u"stocks"_s, {{u"sku"_s, u"A-1"_s}})->value(u"quantity"_s).toInt(), 5);
    }

    // A declaration that would put something other than a plain name into the SQL
    // text is refused before anything is created.
    void badDeclarationsAreRefused_data()
    {
        QTest::addColumn<Table>("table");
        QTest::newRow("table name with ;") << Table{u"t; DROP TABLE x"_s, {{u"a"_s}}, {u"a"_s}};
        QTest::newRow("column name with a quote") << Table{u"t"_s, {{u"a\"b"_s}}, {u"a\"b"_s}};
        QTest::newRow("key not a column") << Table{u"t"_s, {{u"a"_s}}, {u"b"_s}};
        QTest::newRow("no key") << Table{u"t"_s, {{u"a"_s}}, {}};
        QTest::newRow("twice the same column") << Table{u"t"_s, {{u"a"_s}, {u"a"_s}}, {u"a"_s}};
    }
    void badDeclarationsAreRefused()
    {
        QFETCH(Table, table);
        Database db(dbFile(), {table});
        QVERIFY(!db.isOpen());
        QVERIFY(!db.error().isEmpty());
        QVERIFY(!QFile::exists(dbFile()));
    }

    // Insert, update of the columns given (the others kept), the same values again,
    // and an update that changes no row, which fails and leaves the row as it was.
    void upsertInsertsUpdatesAndFailsOnNoChange()
    {
        Database db(dbFile(), schema());
        QVERIFY(db.isOpen());
        const QVariantMap key{{u"market"_s, u"WB"_s}, {u"number"_s, u"100"_s}};
        QVariantMap row = key;
        row.insert(u"status"_s, u"new"_s);
        row.insert(u"amount"_s, 250);
        QCOMPARE(db.upsert(u"orders"_s, row), Upsert::Inserted);

        QCOMPARE(db.upsert(u"orders"_s,
                           {{u"market"_s, u"WB"_s}, {u"number"_s, u"100"_s}, {u"status"_s, u"sent"_s}}),
                 Upsert::Updated);
        QVariantMap stored = *db.find(u"orders"_s, key);
        QCOMPARE(stored.value(u"status"_s).toString(), u"sent"_s);
        QCOMPARE(stored.value(u"amount"_s).toInt(), 250);
        QCOMPARE(db.upsert(u"orders"_s,
                           {{u"market"_s, u"WB"_s}, {u"number"_s, u"100"_s}, {u"status"_s, u"sent"_s}}),
                 Upsert::Updated);
        QCOMPARE(count(u"orders"_s), 1);

        // A trigger that drops every update: the statement runs and changes nothing.
        withRawConnection([](QSqlDatabase& raw) {
            QSqlQuery q(raw);
            QVERIFY(
                q.exec(u"CREATE TRIGGER frozen BEFORE UPDATE ON orders BEGIN SELECT RAISE(IGNORE); END"_s));
        });
        QCOMPARE(db.upsert(u"orders"_s,
                           {{u"market"_s, u"WB"_s}, {u"number"_s, u"100"_s}, {u"status"_s, u"lost"_s}}),
                 Upsert::Failed);
        QVERIFY(!db.error().isEmpty());
        QCOMPARE(db.find(u"orders"_s, key)->value(u"status"_s).toString(), u"sent"_s);

        // Rows that name what the table lacks are refused.
        QCOMPARE(db.upsert(u"orders"_s, {{u"market"_s, u"WB"_s}, {u"number"_s, u"101"_s}, {u"price"_s, 1}}),
                 Upsert::Failed);
        QCOMPARE(db.upsert(u"orders"_s, {{u"market"_s, u"WB"_s}, {u"status"_s, u"new"_s}}), Upsert::Failed);
        QCOMPARE(db.upsert(u"returns"_s, {{u"sku"_s, u"A"_s}}), Upsert::Failed);
        QCOMPARE(count(u"orders"_s), 1);
    }

    // Rows chosen by columns outside the key, in the order written; a NULL matches
    // nothing, a value that looks like SQL is only a value, a foreign column is refused.
    void selectByColumns()
    {
        Database db(dbFile(), schema());
        QVERIFY(db.isOpen());
        for (const auto& [number, status] :
             {std::pair{u"3"_s, u"new"_s}, std::pair{u"1"_s, u"sent"_s}, std::pair{u"2"_s, u"new"_s}})
            QCOMPARE(db.upsert(u"orders"_s,
                               {{u"market"_s, u"WB"_s}, {u"number"_s, number}, {u"status"_s, status}}),
                     Upsert::Inserted);
        QCOMPARE(db.upsert(u"orders"_s, {{u"market"_s, u"OZ"_s}, {u"number"_s, u"4"_s}}), Upsert::Inserted);
        const auto numbers = [](const std::optional<QList<QVariantMap>>& rows) {
            QStringList out;
            for (const QVariantMap& r : rows.value_or(QList<QVariantMap>{}))
                out << r.value(u"number"_s).toString();
            return out;
        };
        QCOMPARE(numbers(db.select(u"orders"_s, {{u"status"_s, u"new"_s}})), (QStringList{u"3"_s, u"2"_s}));
        QCOMPARE(numbers(db.select(u"orders"_s, {{u"status"_s, u"new"_s}, {u"number"_s, u"2"_s}})),
                 QStringList{u"2"_s});
        QCOMPARE(numbers(db.select(u"orders"_s)), (QStringList{u"3"_s, u"1"_s, u"2"_s, u"4"_s}));
        QCOMPARE(db.select(u"orders"_s)->first().size(), 5);
        QVERIFY(db.select(u"orders"_s, {{u"status"_s, QString(u""_s)}})->isEmpty());
        QVERIFY(db.select(u"orders"_s, {{u"status"_s, u"new' OR '1'='1"_s}})->isEmpty());
        QVERIFY(!db.select(u"orders"_s, {{u"price"_s, 1}}).has_value());
        QVERIFY(!db.error().isEmpty());
        QVERIFY(!db.select(u"returns"_s).has_value());
    }

    // Values are bound, never written into the SQL text: quotes, ";", comment marks
    // and NUL characters are stored and found verbatim, as key and as value.
    void valuesAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << u"O'Brien \"Ромашка\" ''"_s;
        QTest::newRow("statement") << u"x'); DROP TABLE orders; --"_s;
        QTest::newRow("NUL inside") << QString::fromUtf16(u"a\0b\0", 4);
        QTest::newRow("backslash and percent") << u"\\%_*?"_s;
        QTest::newRow("group separator") << u"0104600000000017215abc\u001d93dGVz"_s;
    }
    void valuesAreStoredVerbatim()
    {
        QFETCH(QString, text);
        Database db(dbFile(), schema());
        QVERIFY(db.isOpen());
        const QByteArray bytes = text.toUtf8() + QByteArray("\0\xff", 2);
        QCOMPARE(
            db.upsert(u"orders"_s,
                      {{u"market"_s, text}, {u"number"_s, text}, {u"status"_s, text}, {u"label"_s, bytes}}),
            Upsert::Inserted);
        const std::optional<QVariantMap> found =
            db.find(u"orders"_s, {{u"market"_s, text}, {u"number"_s, text}});
        QVERIFY(found);
        QCOMPARE(found->value(u"market"_s).toString(), text);
        QCOMPARE(found->value(u"status"_s).toString(), text);
        QCOMPARE(found->value(u"label"_s).toByteArray(), bytes);
        QCOMPARE(
            db.upsert(u"orders"_s, {{u"market"_s, text}, {u"number"_s, text}, {u"status"_s, text + text}}),
            Upsert::Updated);
        QCOMPARE(
            db.find(u"orders"_s, {{u"market"_s, text}, {u"number"_s, text}})->value(u"status"_s).toString(),
            text + text);
        QVERIFY(!db.find(u"orders"_s, {{u"market"_s, text.left(1)}, {u"number"_s, text}}));
        QCOMPARE(count(u"orders"_s), 1);
        QCOMPARE(count(u"stocks"_s), 0);
    }

    // The file is the user's alone, whatever the umask, and an existing file that
    // others could read is narrowed when it is opened.
    void fileIsTheUsersAlone()
    {
        struct OpenUmask
        {
            mode_t old = ::umask(0);
            ~OpenUmask() { ::umask(old); }
        } everyoneMayRead;
        {
            Database db(dbFile(), schema());
            QVERIFY(db.isOpen());
            QCOMPARE(db.upsert(u"stocks"_s, {{u"sku"_s, u"A"_s}, {u"quantity"_s, 1}}), Upsert::Inserted);
        }
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(dbFile()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        QVERIFY(QFile::setPermissions(dbFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
        {
            Database db(dbFile(), schema());
            QVERIFY(db.isOpen());
        }
        QCOMPARE(::stat(QFile::encodeName(dbFile()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // A batch is one transaction: all of its rows or none.
    void batchIsOneTransaction()
    {
        Database db(dbFile(), schema());
        QVERIFY(db.isOpen());
        const auto putThree = [&] {
            for (const QString& sku : {u"A"_s, u"B"_s, u"C"_s})
                if (db.upsert(u"stocks"_s, {{u"sku"_s, sku}, {u"quantity"_s, 1}}) == Upsert::Failed)
                    return false;
            return true;
        };
        QVERIFY(!db.batch([&] { return putThree() && false; }));
        QCOMPARE(count(u"stocks"_s), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db.batch([&]() -> bool {
            putThree();
            throw std::runtime_error("stop");
        }));
        QCOMPARE(count(u"stocks"_s), 0);
        // A row refused halfway: the rows before it go back too.
        QVERIFY(!db.batch([&] {
            return putThree() && db.upsert(u"stocks"_s, {{u"quantity"_s, 2}}) != Upsert::Failed;
        }));
        QCOMPARE(count(u"stocks"_s), 0);
        QVERIFY(db.batch(putThree));
        QCOMPARE(count(u"stocks"_s), 3);
        QVERIFY(!db.batch([&] { return db.batch(putThree); }));
    }
    // Opening an existing file of a known schema creates nothing: a missing file, a
    // file that is no database, a lacking table or column each fail, and the file stays
    // as it was.
    void existingFileMustHoldTheSchema()
    {
        const auto openExisting = [&] {
            return std::make_unique<Database>(dbFile(), schema(), Open::Existing);
        };
        QVERIFY(!openExisting()->isOpen());
        QVERIFY(!QFile::exists(dbFile()));

        {
            QFile f(dbFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        QVERIFY(!openExisting()->isOpen());
        QVERIFY(QFile::remove(dbFile()));

        withRawConnection([](QSqlDatabase& raw) {
            QSqlQuery q(raw);
            QVERIFY(q.exec(
                u"CREATE TABLE orders (market TEXT, number TEXT, status TEXT, amount INTEGER, label BLOB)"_s));
        });
        auto lacking = openExisting();
        QVERIFY(!lacking->isOpen());
        QVERIFY2(lacking->error().contains(u"stocks"_s), qPrintable(lacking->error()));
        lacking.reset();
        QCOMPARE(count(u"stocks"_s), -1);

        withRawConnection([](QSqlDatabase& raw) {
            QSqlQuery q(raw);
            QVERIFY(q.exec(u"CREATE TABLE stocks (sku TEXT)"_s));
        });
        auto noColumn = openExisting();
        QVERIFY(!noColumn->isOpen());
        QVERIFY2(noColumn->error().contains(u"quantity"_s), qPrintable(noColumn->error()));
        noColumn.reset();

        withRawConnection([](QSqlDatabase& raw) {
            QSqlQuery q(raw);
            QVERIFY(q.exec(u"ALTER TABLE stocks ADD COLUMN quantity INTEGER"_s));
        });
        auto whole = openExisting();
        QVERIFY2(whole->isOpen(), qPrintable(whole->error()));
        QCOMPARE(whole->upsert(u"stocks"_s, {{u"sku"_s, u"A-1"_s}, {u"quantity"_s, 1}}), Upsert::Inserted);
    }
};

TEXTORIAN_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
