/*
 * Defines the tables of the two marketplace databases, creates and opens their files, and
 * normalises values on their way in. The same schema serves creation and opening, so a file made
 * here passes the check made when it is opened. Creation uses a short-lived Database object; the
 * working connection is a MarketBase, which opens existing files only. Rows, search keys and
 * filters all pass through storedRow(), so a lookup compares against the same form that a write
 * stored.
 */
#include "marketplaces/FbsBases.h"

#include "platform/Home.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using platform::sql::Column;
using platform::sql::Table;
using platform::sql::Type;

namespace FbsUnit {

namespace {

QList<Column> texts(std::initializer_list<const char16_t*> names)
{
    QList<Column> out;
    for (const char16_t* n : names)
        out << Column{QString::fromUtf16(n), Type::Text};
    return out;
}

QList<Column> typed(std::initializer_list<const char16_t*> names, Type type)
{
    QList<Column> out;
    for (const char16_t* n : names)
        out << Column{QString::fromUtf16(n), type};
    return out;
}

// Booleans are stored as 0 and 1.
constexpr Type kBool = Type::Integer;

// Brings one value to the form kept in the database: true becomes 1, a null string an empty one.
// An invalid QVariant matches neither test and passes through unchanged, so it is not turned into
// an empty text.
QVariant stored(const QVariant& v)
{
    // In Qt 6 QVariant::isNull() does not look inside the held QString, so the string itself has
    // to be asked.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QString(u""_s);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

QVariantMap storedRow(const QVariantMap& row)
{
    QVariantMap out;
    for (auto it = row.begin(); it != row.end(); ++it)
        out.insert(it.key(), stored(it.value()));
    return out;
}

} // namespace

// Each entry is a table name, its columns and its key columns. A key decides which row an upsert
// hits: barcodes is keyed by both of its columns, so one product can have several barcodes while a
// repeated pair stays one row.
QList<Table> OzonSchema()
{
    return {
        {u"oz_cz"_s,
         texts({u"zakaz", u"qr_zakaz", u"dm_ki", u"dm_kiz", u"status_kiz", u"inn"}),
         {u"zakaz"_s}},
        {u"Tovar"_s,
         texts({u"product_id", u"offer_id", u"sku", u"inn"}) +
             typed({u"archived", u"is_discounted", u"has_fbo_stocks", u"has_fbs_stocks"}, kBool) +
             texts({u"nametovar", u"min_price", u"old_price", u"price", u"created_at", u"volume_weight",
                    u"primary_image"}),
         {u"product_id"_s}},
        {u"barcodes"_s, texts({u"idtovar", u"barcode"}), {u"idtovar"_s, u"barcode"_s}},
        {u"warehouse"_s,
         texts({u"warehouse_id", u"warehouse_name", u"warehouse_type", u"phone", u"inn", u"address",
                u"latitude", u"longitude", u"utc"}),
         {u"warehouse_id"_s}},
        {u"market"_s, texts({u"namemarket", u"clientId", u"apiKey", u"inn", u"seller"}), {u"namemarket"_s}},
        {u"settings"_s, texts({u"namest", u"valuest"}), {u"namest"_s}},
    };
}

// Unlike the Ozon tables, the ids of products, countries and offices are integers here, while
// orderId is text. Opening checks a file against this list, so a column added here makes
// ConnectMarketplaceBase() return null for files created without it; existing files need the
// column added first.
QList<Table> WbSchema()
{
    return {
        {u"wb_cz"_s,
         texts({u"orderId", u"article", u"price", u"inn", u"sticker", u"qr_zakaz", u"png", u"dm_ki",
                u"dm_kiz", u"gtin", u"expiration", u"declaration"}),
         {u"orderId"_s}},
        {u"Tovar"_s,
         typed({u"nmID", u"imtID", u"subjectID"}, Type::Integer) +
             texts({u"inn", u"nmUUID", u"subjectName", u"vendorCode", u"brand", u"title", u"description"}),
         {u"nmID"_s}},
        {u"colors"_s, texts({u"namecolor", u"parentName"}), {u"namecolor"_s}},
        {u"countries"_s, typed({u"id"}, Type::Integer) + texts({u"nameru", u"fullNameru"}), {u"id"_s}},
        {u"office"_s,
         typed({u"id"}, Type::Integer) +
             texts({u"nameoffice", u"address", u"city", u"officeType", u"cargoTypes", u"latitude",
                    u"longitude"}) +
             typed({u"fulfillment"}, kBool),
         {u"id"_s}},
        {u"officeWB"_s,
         typed({u"id"}, Type::Integer) +
             texts({u"nameoffice", u"address", u"city", u"officeType", u"cargoTypes", u"latitude",
                    u"longitude", u"federalDistrict"}) +
             typed({u"deliveryType"}, Type::Integer) + typed({u"selected"}, kBool),
         {u"id"_s}},
    };
}

QString MarketplaceFolder(Marketplace m)
{
    return platform::homePath(m == Marketplace::Ozon ? u"!OZON!"_s : u"!WB!"_s);
}

QString MarketplaceBasePath(Marketplace m)
{
    return MarketplaceFolder(m) + (m == Marketplace::Ozon ? u"/OzonBaze.sqlite"_s : u"/WbBaze.sqlite"_s);
}

// A file that cannot be used leaves the object constructed but not open, so isOpen() has to be
// checked before the first query.
MarketBase::MarketBase(Marketplace m, const QString& path)
    : m_marketplace(m),
      m_db(path, m == Marketplace::Ozon ? OzonSchema() : WbSchema(), platform::sql::Open::Existing)
{
}

platform::sql::Upsert MarketBase::upsert(const QString& table, const QVariantMap& row)
{
    return m_db.upsert(table, storedRow(row));
}

bool MarketBase::upsertAll(const QString& table, const QList<QVariantMap>& rows)
{
    return m_db.batch([&] {
        // The first failed row ends the loop, and returning false makes the batch drop the rows
        // written before it. Results other than Failed let the loop go on.
        for (const QVariantMap& row : rows)
            if (m_db.upsert(table, storedRow(row)) == platform::sql::Upsert::Failed)
                return false;
        return true;
    });
}

std::optional<QVariantMap> MarketBase::find(const QString& table, const QVariantMap& key)
{
    return m_db.find(table, storedRow(key));
}

std::optional<QList<QVariantMap>> MarketBase::select(const QString& table, const QVariantMap& where)
{
    return m_db.select(table, storedRow(where));
}

bool DownloadMarketplaceBase(const QString& marketplace)
{
    // The comparison is exact: any text other than "OZON" selects the Wb base.
    const Marketplace m = marketplace == u"OZON"_s ? Marketplace::Ozon : Marketplace::Wb;
    const QString path = MarketplaceBasePath(m);
    if (QFile::exists(path))
        return true;
    bool made = false;
    if (QDir(MarketplaceFolder(m)).exists()) {
        // The object lives only inside this block, so it is gone before the file may be removed
        // below.
        platform::sql::Database created(path, m == Marketplace::Ozon ? OzonSchema() : WbSchema());
        made = created.isOpen();
    }
    if (!made) {
        // A half-made file must not stay: the exists() test at the top would take it for a
        // finished base on the next call and return true.
        QFile::remove(path);
        platform::prompt().showMessage(
            u"Не удалось создать базу данных, привязка КИЗ к заказам не возможна"_s);
    }
    return made;
}

std::unique_ptr<MarketBase> ConnectMarketplaceBase(Marketplace m)
{
    const QString path = MarketplaceBasePath(m);
    if (!QFile::exists(path)) {
        // Without the folder nothing is created, and the caller gets null just as for a damaged
        // file.
        if (!QDir(MarketplaceFolder(m)).exists())
            return nullptr;
        platform::sql::Database created(path, m == Marketplace::Ozon ? OzonSchema() : WbSchema());
        if (!created.isOpen()) {
            QFile::remove(path);
            return nullptr;
        }
    }
    // By now the file exists, either found or just created; the Database that created it has
    // already been destroyed at the end of its block.
    auto base = std::make_unique<MarketBase>(m, path);
    if (!base->isOpen())
        return nullptr;
    return base;
}

void RecoverStoppedBaseWrites()
{
    for (const Marketplace m : {Marketplace::Ozon, Marketplace::Wb})
        platform::sql::recoverStoppedWrite(MarketplaceBasePath(m));
}

QString DamagedBaseMessage(Marketplace m)
{
    return m == Marketplace::Ozon
               ? u"База данных для работы с ОЗОН не найдена или повреждена\r\nПривязка КИЗ к заказам не возможна!"_s
               : u"База данных для работы с WB повреждена\r\nПривязка КИЗ к заказам не возможна!"_s;
}

} // namespace FbsUnit
