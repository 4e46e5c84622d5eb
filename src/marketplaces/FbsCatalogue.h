#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The marketplaces' product catalogues and Wildberries' reference lists and analytics:
// the request bodies and the answers read into plain rows. Pure functions, no window;
// the answers are outside input and are bounded (kMaxWbAnswerBytes).
namespace FbsUnit {

// ---- OZON products
// The "v3/product/list" body of the page after `lastId` ("" for the first).
QString OzonProductListBody(const QString& lastId);

struct OzonProduct
{
    QString productId;
    QString offerId;
    QString sku;
    bool archived = false;
    bool isDiscounted = false;
    bool hasFboStocks = false;
    bool hasFbsStocks = false;
};
struct OzonProductsPage
{
    bool readable = false;
    QString total;  // "total_items"
    QString lastId; // "last_id"
    QList<OzonProduct> items;
};
// The "result" of a product list answer.
OzonProductsPage ReadOzonProducts(const QString& answer);

// A product id as one element of the attributes request's list: a JSON string.
QString QuotedProductId(const QString& id);
// The "v3/product/info/list" body of a comma-separated list of quoted ids.
QString OzonProductInfoBody(const QString& quotedIds);

struct OzonProductInfo
{
    QString id;
    QString name;
    QString minPrice;
    QString oldPrice;
    QString price;
    QString createdAt;
    QString volumeWeight;
    QString primaryImage;
    QStringList barcodes; // the non-empty ones
};
QList<OzonProductInfo> ReadOzonProductInfo(const QString& answer);

// ---- Wildberries cards
// The "content/v2/get/cards/list" body: the first page without a cursor position, a
// later one after the card `nmId` updated at `updatedAt`.
QString WbCardsBody(bool first, qint64 nmId = 0, const QString& updatedAt = {});

struct WbCard
{
    qint64 nmID = 0;
    qint64 imtID = 0;
    qint64 subjectID = 0;
    QString nmUUID;
    QString subjectName;
    QString vendorCode;
    QString brand;
    QString title;
    QString description;
};
struct WbCardsPage
{
    bool readable = false;
    QList<WbCard> cards;
    qsizetype refused = 0; // the cards left out for an id that names no card
    qint64 nmID = 0;       // "cursor" "nmID"
    QString updatedAt;     // "cursor" "updatedAt"
    qint64 total = 0;      // "cursor" "total"
};
WbCardsPage ReadWbCards(const QString& answer);

// ---- Wildberries reference lists: an element's id (countries, categories), name and
// second text (a colour's "parentName", a country's "fullName"), and a category's
// "isVisible".
struct WbReference
{
    qint64 id = 0;
    QString name;
    QString second;
    bool visible = false;
};
struct WbReferenceList
{
    bool readable = false;   // a JSON object holding the "data" array
    QList<WbReference> data; // the "data" array
    QString errorText;       // "errorText"
};
enum class WbReferenceKind
{
    Colours,
    Countries,
    Categories
};
WbReferenceList ReadWbReference(const QString& answer, WbReferenceKind kind);

// ---- Wildberries analytics of a period (dates written yyyy-mm-dd as picked)
QString WbExciseReportPath(const QDate& from, const QDate& to);
QString WbExciseReportBody();
QString WbReturnsPath(const QDate& from, const QDate& to);
QString WbOrderFeedBody(const QDate& from, const QDate& to);

} // namespace FbsUnit
