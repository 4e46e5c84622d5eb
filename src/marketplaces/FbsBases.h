#pragma once
#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// The marketplace window's two local databases, "!OZON!/OzonBaze.sqlite" and
// "!WB!/WbBaze.sqlite" in the home folder: orders and their codes, products, offices,
// warehouses, shops and settings. The program creates a missing one with its tables
// and keys (no database file is downloaded); a file that is no database or lacks a
// table or column is damaged and is left as it is.
namespace FbsUnit {

enum class Marketplace
{
    Ozon,
    Wb
};

QList<platform::sql::Table> OzonSchema();
QList<platform::sql::Table> WbSchema();

// The marketplace's folder in the home ("!OZON!", "!WB!"): it holds the settings of
// the cabinet and the database.
QString MarketplaceFolder(Marketplace m);
QString MarketplaceBasePath(Marketplace m);

// One open marketplace database. Every write selects the row by its key and inserts
// or updates it; a write that changes no row fails. A text given as a null string is
// stored as an empty text, never as NULL, and a Boolean as 0 or 1.
class MarketBase
{
public:
    MarketBase(Marketplace m, const QString& path);

    bool isOpen() const { return m_db.isOpen(); }
    QString error() const { return m_db.error(); }
    Marketplace marketplace() const { return m_marketplace; }

    platform::sql::Upsert upsert(const QString& table, const QVariantMap& row);
    // Every row in one transaction: all are written or none.
    bool upsertAll(const QString& table, const QList<QVariantMap>& rows);
    std::optional<QVariantMap> find(const QString& table, const QVariantMap& key);
    // The rows whose columns equal `where` (all rows when empty), in the order written;
    // nullopt when the query fails (error() says why).
    std::optional<QList<QVariantMap>> select(const QString& table, const QVariantMap& where = {});
    // `work` as one transaction (many reads in one go cost one lock).
    bool batch(const std::function<bool()>& work) { return m_db.batch(work); }

private:
    Marketplace m_marketplace;
    platform::sql::Database m_db;
};

// Creates the marketplace's database file with its tables in its folder (which the
// caller has made). Where the system downloaded a ready-made file, this program makes
// it. On failure shows "Не удалось создать базу данных, привязка КИЗ к заказам не
// возможна" and returns false. An existing file is left as it is.
bool DownloadMarketplaceBase(const QString& marketplace);

// Opens the marketplace's database: a missing file is created first when the
// marketplace's folder exists; a file that is no database or lacks part of the schema
// gives null. Shows nothing.
std::unique_ptr<MarketBase> ConnectMarketplaceBase(Marketplace m);

// At start: a write into a marketplace database that a killed run stopped midway
// left its journal beside the file; the stopped write is undone and the journal goes.
void RecoverStoppedBaseWrites();

// The cabinet's message for a database that could not be opened.
QString DamagedBaseMessage(Marketplace m);

} // namespace FbsUnit
