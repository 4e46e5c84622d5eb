#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

// A local SQLite database of the program's own (Qt SQL, driver QSQLITE). Its tables
// are declared in code and created when missing; every value reaches SQLite as a bound
// parameter, and the only names in the statements are the declared ones, so no SQL
// text is ever made from a value. It parses no outside input.
namespace platform::sql {

enum class Type
{
    Text,
    Integer,
    Real,
    Blob
};

struct Column
{
    QString name;
    Type type = Type::Text;
};

// A table: its name, its columns in order and the columns of its key (at least one).
// Names are letters, digits and "_", not beginning with a digit.
struct Table
{
    QString name;
    QList<Column> columns;
    QStringList key;
};

enum class Upsert
{
    Inserted,
    Updated,
    Failed // the row was refused or no row changed (error() says why)
};

// How a database file is opened.
enum class Open
{
    // The file is created when missing, and every declared table it lacks.
    Create,
    // The file must exist and already hold every declared table with every declared
    // column; anything else (no file, a file that is no database, a missing table or
    // column) fails, and nothing is created.
    Existing
};

// One open database file. Used on the thread that opened it.
class Database
{
public:
    // Opens the file, creating it readable and writable by the user alone (an existing
    // file is made so too), and creates every table of `schema` it lacks (with
    // Open::Existing: checks that it has them). isOpen() is false when that fails,
    // error() then says why.
    Database(const QString& path, const QList<Table>& schema, Open mode = Open::Create);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }

    // Writes `row` (column name -> value, every key column among them) into `table`:
    // selects the row by its key, inserts it when there is none and updates the
    // columns given otherwise. A statement that changes no row is a failure. Outside a
    // batch it is a transaction of its own.
    Upsert upsert(const QString& table, const QVariantMap& row);

    // The row of `table` with this key (every key column), all its columns; nullopt
    // when there is none or the key is not the table's.
    std::optional<QVariantMap> find(const QString& table, const QVariantMap& key);

    // The rows of `table` whose columns equal the values of `where` (column name ->
    // value; every row when it is empty), all their columns, in the order the rows
    // were written. nullopt when the query is refused or a name is not the table's
    // (error() says why). A NULL in the row equals no value.
    std::optional<QList<QVariantMap>> select(const QString& table, const QVariantMap& where = {});

    // Runs `work` as one transaction: committed when it returns true, rolled back when
    // it returns false or throws (the exception goes on). False when rolled back or
    // the commit fails. Batches do not nest.
    bool batch(const std::function<bool()>& work);

private:
    const Table* table(const QString& name);
    Upsert upsertInTransaction(const Table& t, const QVariantMap& row);
    bool fail(const QString& text);
    bool hasSchema();

    QString m_connection;
    QList<Table> m_schema;
    QString m_error;
    bool m_open = false;
    bool m_inBatch = false;
};

// A write that a killed run stopped midway leaves its journal beside the file: opening
// the file and reading from it lets SQLite undo the stopped write and remove the journal
// (one a running writer still holds is left to it). True when no journal is left.
bool recoverStoppedWrite(const QString& path);

} // namespace platform::sql
