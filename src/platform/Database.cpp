/*
 * Keeps rows of declared tables in an SQLite file through Qt SQL. The constructor checks the
 * declaration, restricts the file to its user, opens a connection and then creates or verifies the
 * tables; a failure on the way leaves the object closed with a reason. Reads and writes look the
 * table up in the schema, build the statement from declared names and bind the values in
 * placeholder order. A write opens its own transaction unless batch already holds one, which the
 * two settle through a shared flag. recoverStoppedWrite works apart from the class, on a
 * short-lived connection of its own.
 */
#include "platform/Database.h"

#include <QFile>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

namespace platform::sql {

namespace {

constexpr auto kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool validName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A declared name, checked by validName, as an SQL identifier.
QString quoted(const QString& name)
{
    // The quotes let a column carry a word SQL reserves, such as "order". A quote inside the name
    // is not doubled, hence the need for the check.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString typeName(Type type)
{
    switch (type) {
    case Type::Integer:
        return QStringLiteral("INTEGER");
    case Type::Real:
        return QStringLiteral("REAL");
    case Type::Blob:
        return QStringLiteral("BLOB");
    case Type::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

bool hasColumn(const Table& t, const QString& name)
{
    return std::any_of(t.columns.begin(), t.columns.end(), [&](const Column& c) { return c.name == name; });
}

// Why the declaration cannot be a table; empty when it can.
QString checkTable(const Table& t)
{
    if (!validName(t.name))
        return QStringLiteral("Недопустимое имя таблицы: ") + t.name;
    if (t.columns.isEmpty() || t.key.isEmpty())
        return QStringLiteral("У таблицы нет столбцов или ключа: ") + t.name;
    QStringList seen;
    for (const Column& c : t.columns) {
        if (!validName(c.name) || seen.contains(c.name))
            return QStringLiteral("Недопустимое имя столбца: ") + t.name + QLatin1Char('.') + c.name;
        seen << c.name;
    }
    // Runs after the column loop because it needs the full list of names in seen.
    for (const QString& k : t.key)
        if (!seen.contains(k))
            return QStringLiteral("Ключ не из столбцов таблицы: ") + t.name + QLatin1Char('.') + k;
    return {};
}

// A table t with columns id (Integer) and name (Text) and key id gives CREATE TABLE IF NOT EXISTS
// "t" ("id" INTEGER, "name" TEXT, PRIMARY KEY ("id")). The key is a clause of its own so that it
// can span several columns.
QString createStatement(const Table& t)
{
    QStringList parts;
    for (const Column& c : t.columns)
        parts << quoted(c.name) + QLatin1Char(' ') + typeName(c.type);
    QStringList key;
    for (const QString& k : t.key)
        key << quoted(k);
    parts << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(t.name) + QStringLiteral(" (") +
           parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A key of a and b gives "a" = ? AND "b" = ?. Callers must bind the key values in the order of
// t.key, after any placeholders that stand earlier in the statement.
QString keyCondition(const Table& t)
{
    QStringList parts;
    for (const QString& k : t.key)
        parts << quoted(k) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

// Creates the file, or narrows an existing one, to the user alone before SQLite
// opens it, so that no other user ever reads it.
bool userOnlyFile(const QString& path, QString& error)
{
    QFile file(path);
    // Opening write-only truncates, so a file that exists must not reach open(); its contents
    // would be lost.
    if (!file.exists() && !file.open(QIODevice::WriteOnly, kUserOnly)) {
        error = file.errorString();
        return false;
    }
    file.close();
    if (!file.setPermissions(kUserOnly)) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// Each early return leaves m_open false and the reason in m_error. Qt finds connections by name
// across the whole program, so the name carries a fresh UUID to keep two Database objects apart.
Database::Database(const QString& path, const QList<Table>& schema, Open mode)
    : m_connection(QStringLiteral("textorian-db-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_schema(schema)
{
    for (const Table& t : m_schema)
        if (const QString problem = checkTable(t); !problem.isEmpty()) {
            fail(problem);
            return;
        }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        fail(QStringLiteral("Нет драйвера SQLite для Qt: установите пакет libqt6sql6-sqlite"));
        return;
    }
    // Must come before userOnlyFile, which would create the missing file.
    if (mode == Open::Existing && !QFile::exists(path)) {
        fail(QStringLiteral("Нет файла базы данных ") + path);
        return;
    }
    QString fileError;
    if (!userOnlyFile(path, fileError)) {
        fail(QStringLiteral("Не удалось создать файл базы данных ") + path + QStringLiteral(": ") +
             fileError);
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        fail(db.lastError().text());
        return;
    }
    if (mode == Open::Existing) {
        // On a mismatch hasSchema has already stored the reason; the connection stays registered
        // until the destructor.
        m_open = hasSchema();
        return;
    }
    QSqlQuery query(db);
    for (const Table& t : m_schema)
        if (!query.exec(createStatement(t))) {
            fail(query.lastError().text());
            return;
        }
    m_open = true;
}

Database::~Database()
{
    // The name is registered only if the constructor got as far as addDatabase.
    if (QSqlDatabase::contains(m_connection)) {
        // The handle is a temporary that is gone by the end of this statement, because
        // removeDatabase expects no handle still in use. The false keeps the look-up from opening
        // a closed connection.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// Returns false so that a bool method can fail in one statement. A later success does not clear
// the text, so error() is meaningful only right after a failure.
bool Database::fail(const QString& text)
{
    m_error = text;
    return false;
}

// Every declared table with every declared column; reading the table list also tells
// a file that is no database.
bool Database::hasSchema()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    for (const Table& t : m_schema) {
        // The name is a declared one, checked by validName.
        if (!query.exec(QStringLiteral("PRAGMA table_info(") + quoted(t.name) + QLatin1Char(')')))
            return fail(query.lastError().text());
        QStringList present;
        // Column 1 of a table_info row is the column's name.
        while (query.next())
            present << query.value(1).toString();
        if (present.isEmpty())
            return fail(QStringLiteral("Нет таблицы: ") + t.name);
        // Extra columns in the file pass, and types and keys are not compared. Case is ignored
        // because SQLite ignores it in column names.
        for (const Column& c : t.columns)
            if (!present.contains(c.name, Qt::CaseInsensitive))
                return fail(QStringLiteral("Нет столбца: ") + t.name + QLatin1Char('.') + c.name);
    }
    return true;
}

// The pointer leads into m_schema, which is not changed after construction, so it stays valid as
// long as the Database.
const Table* Database::table(const QString& name)
{
    for (const Table& t : m_schema)
        if (t.name == name)
            return &t;
    fail(QStringLiteral("Нет такой таблицы: ") + name);
    return nullptr;
}

Upsert Database::upsert(const QString& tableName, const QVariantMap& row)
{
    // m_error is left alone here, so it still tells why opening failed.
    if (!m_open)
        return Upsert::Failed;
    const Table* t = table(tableName);
    if (!t)
        return Upsert::Failed;
    // upsertInTransaction walks the declared columns, so an unknown name would be dropped silently
    // if it were not refused here.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!hasColumn(*t, it.key())) {
            fail(QStringLiteral("Нет такого столбца: ") + tableName + QLatin1Char('.') + it.key());
            return Upsert::Failed;
        }
    for (const QString& k : t->key)
        if (!row.contains(k)) {
            fail(QStringLiteral("Нет значения ключа: ") + tableName + QLatin1Char('.') + k);
            return Upsert::Failed;
        }
    // The batch's transaction is already open and SQLite does not nest them. A failure here rolls
    // nothing back by itself: the batch's work has to return false to undo the earlier writes.
    if (m_inBatch)
        return upsertInTransaction(*t, row);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The look-up and the write share one transaction, so another connection cannot commit a
    // change to the row between them.
    if (!db.transaction()) {
        fail(db.lastError().text());
        return Upsert::Failed;
    }
    const Upsert done = upsertInTransaction(*t, row);
    if (done == Upsert::Failed) {
        db.rollback();
        return done;
    }
    if (!db.commit()) {
        // The error is read before the rollback, which may set one of its own.
        fail(db.lastError().text());
        db.rollback();
        return Upsert::Failed;
    }
    return done;
}

Upsert Database::upsertInTransaction(const Table& t, const QVariantMap& row)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery select(db);
    select.prepare(QStringLiteral("SELECT 1 FROM ") + quoted(t.name) + QStringLiteral(" WHERE ") +
                   keyCondition(t));
    for (const QString& k : t.key)
        select.addBindValue(row.value(k));
    if (!select.exec()) {
        fail(select.lastError().text());
        return Upsert::Failed;
    }
    const bool exists = select.next();
    // Only one row was fetched, so the SELECT could otherwise stay active while the same
    // connection writes and commits.
    select.finish();

    QSqlQuery write(db);
    if (exists) {
        // Both lists grow in one loop, which keeps the values in placeholder order. With key id,
        // the row {id: 7, size: 3} gives SET "size" = ? WHERE "id" = ?, bound as 3, then 7.
        // Columns missing from the row keep their stored values.
        QStringList sets;
        QVariantList values;
        for (const Column& c : t.columns)
            if (row.contains(c.name) && !t.key.contains(c.name)) {
                sets << quoted(c.name) + QStringLiteral(" = ?");
                values << row.value(c.name);
            }
        if (sets.isEmpty()) // only the key given: nothing to change, the row is there
            return Upsert::Updated;
        write.prepare(QStringLiteral("UPDATE ") + quoted(t.name) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + keyCondition(t));
        for (const QVariant& v : values)
            write.addBindValue(v);
        for (const QString& k : t.key)
            write.addBindValue(row.value(k));
    } else {
        // Columns missing from the row are left out and become NULL, as createStatement declares
        // no defaults. The binding loop below must walk t.columns with the same test as this one
        // to match the marks.
        QStringList names, marks;
        for (const Column& c : t.columns)
            if (row.contains(c.name)) {
                names << quoted(c.name);
                marks << QStringLiteral("?");
            }
        write.prepare(QStringLiteral("INSERT INTO ") + quoted(t.name) + QStringLiteral(" (") +
                      names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        for (const Column& c : t.columns)
            if (row.contains(c.name))
                write.addBindValue(row.value(c.name));
    }
    if (!write.exec()) {
        fail(write.lastError().text());
        return Upsert::Failed;
    }
    // SQLite counts the rows an UPDATE matched, even where the new values equal the old, so
    // writing the same row twice still passes.
    if (write.numRowsAffected() < 1) {
        fail(QStringLiteral("Строка не изменена: ") + t.name);
        return Upsert::Failed;
    }
    return exists ? Upsert::Updated : Upsert::Inserted;
}

// nullopt stands both for no such row and for a failure, and only a failure sets the error. Names
// in `key` beyond the key columns are ignored.
std::optional<QVariantMap> Database::find(const QString& tableName, const QVariantMap& key)
{
    if (!m_open)
        return std::nullopt;
    const Table* t = table(tableName);
    if (!t)
        return std::nullopt;
    for (const QString& k : t->key)
        if (!key.contains(k)) {
            fail(QStringLiteral("Нет значения ключа: ") + tableName + QLatin1Char('.') + k);
            return std::nullopt;
        }
    QStringList names;
    // Naming the columns in declared order, instead of using *, lets value(i) below be paired with
    // columns[i] whatever their order in the file.
    for (const Column& c : t->columns)
        names << quoted(c.name);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  quoted(t->name) + QStringLiteral(" WHERE ") + keyCondition(*t));
    for (const QString& k : t->key)
        query.addBindValue(key.value(k));
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    QVariantMap found;
    for (int i = 0; i < t->columns.size(); ++i)
        found.insert(t->columns[i].name, query.value(i));
    return found;
}

std::optional<QList<QVariantMap>> Database::select(const QString& tableName, const QVariantMap& where)
{
    if (!m_open)
        return std::nullopt;
    const Table* t = table(tableName);
    if (!t)
        return std::nullopt;
    QStringList conditions;
    // A QVariantMap iterates in key order, so this loop and the binding loop agree: {b: 2, a: 1}
    // gives "a" = ? AND "b" = ?, bound as 1, then 2.
    for (auto it = where.begin(); it != where.end(); ++it) {
        if (!hasColumn(*t, it.key())) {
            fail(QStringLiteral("Нет такого столбца: ") + tableName + QLatin1Char('.') + it.key());
            return std::nullopt;
        }
        conditions << quoted(it.key()) + QStringLiteral(" = ?");
    }
    QStringList names;
    for (const Column& c : t->columns)
        names << quoted(c.name);
    QString statement = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + quoted(t->name);
    if (!conditions.isEmpty())
        statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // createStatement makes ordinary rowid tables, so this column exists; an UPDATE by upsert does
    // not move a row whose rowid is separate from its key.
    statement += QStringLiteral(" ORDER BY rowid");
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The rows are read once from first to last, so Qt need not keep them for going back.
    query.setForwardOnly(true);
    query.prepare(statement);
    for (auto it = where.begin(); it != where.end(); ++it)
        query.addBindValue(it.value());
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    QList<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < t->columns.size(); ++i)
            row.insert(t->columns[i].name, query.value(i));
        rows << row;
    }
    // No match gives an empty list, which callers can tell from the nullopt of a refused query.
    return rows;
}

bool Database::batch(const std::function<bool()>& work)
{
    if (!m_open)
        return false;
    // Checked before the connection is touched, so the outer transaction goes on and its own work
    // decides how it ends.
    if (m_inBatch)
        return fail(QStringLiteral("Пакет внутри пакета"));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(db.lastError().text());
    // Set only once the transaction is open; from here upsert writes into it without beginning
    // one.
    m_inBatch = true;
    bool done = false;
    try {
        done = work();
    } catch (...) {
        // Left set, the flag would make later batches fail and later upserts write without a
        // transaction of their own.
        m_inBatch = false;
        db.rollback();
        throw;
    }
    m_inBatch = false;
    // No text is set here: m_error holds whatever a failed call inside the work left there.
    if (!done) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        fail(db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

bool recoverStoppedWrite(const QString& path)
{
    const QString journal = path + QStringLiteral("-journal");
    if (!QFile::exists(journal))
        return true;
    // Opening a missing database would create an empty one beside the journal, so that case is
    // refused first.
    if (!QFile::exists(path) || !QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return false;
    const QString connection =
        QStringLiteral("textorian-recover-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block ends the lives of db and query before removeDatabase below, which
        // expects the connection to be unused.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // SQLite does not read the file on open; this first read is what makes it find the
            // journal and roll back. The count itself is not used.
            query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The journal's absence is the test, not the query's result: one still held by a running
    // writer remains and gives false.
    return !QFile::exists(journal);
}

} // namespace platform::sql
