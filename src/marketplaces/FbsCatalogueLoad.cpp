/*
 * Builds the row of catalogue buttons and carries out what they start: a request to the
 * marketplace, its answer read by the FbsUnit readers, and the rows upserted into the local OZON
 * or Wildberries base. The two product loads go page by page and store each page in a batch of its
 * own, so a failure midway ends the load after earlier pages have already been handed to the base.
 * The OZON load has two stages: the product list fills the Tovar table, then the characteristics
 * are asked for the ids read back from that table. Colours and countries come in one answer and
 * only new or changed rows are written. The category count and the three reports touch no base and
 * only tell the user the outcome.
 */
#include "common/Hosts.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsCatalogue.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace platform::controls;

namespace {

void say(const QString& text)
{
    platform::prompt().showMessage(text);
}

// These prefixes end in a blank because saveRow puts the product's name straight after them.
const QString kAddFailed = u"Не удалось добавить в базу товар "_s;
const QString kChangeFailed = u"Не удалось изменить реквизиты товара "_s;
// The number of product ids put into one characteristics request.
constexpr int kInfoBatch = 1000;

} // namespace

// TabSheet1 must already have its layout with an item in it: the row goes in at index 1, directly
// below the first item.
void TFbsForm::buildCatalogue()
{
    auto* row = new QHBoxLayout;
    btnTovar = button(TabSheet1, "btnTovar", u"Товары"_s);
    SpeedButton18 = button(TabSheet1, "SpeedButton18", u"Цвета"_s);
    sbGetCountriesWB = button(TabSheet1, "sbGetCountriesWB", u"Страны"_s);
    SpeedButton20 = button(TabSheet1, "SpeedButton20", u"Категории"_s);
    SpeedButton4 = button(TabSheet1, "SpeedButton4", u"Отчет о товарах с маркировкой"_s);
    SpeedButton5 = button(TabSheet1, "SpeedButton5", u"Отчет о возвратах"_s);
    SpeedButton6 = button(TabSheet1, "SpeedButton6", u"Лента заказов"_s);
    for (QPushButton* b :
         {btnTovar, SpeedButton18, sbGetCountriesWB, SpeedButton20, SpeedButton4, SpeedButton5, SpeedButton6})
        row->addWidget(b);
    // "Товары" loads the catalogue of either marketplace; the others are Wildberries'.
    m_wbGoods.append(
        {SpeedButton18, sbGetCountriesWB, SpeedButton20, SpeedButton4, SpeedButton5, SpeedButton6});
    // The stretch takes up the spare width, so the buttons stay together at the left.
    row->addStretch();
    // The waits are told in the window's one information panel, above the grids.
    if (auto* page = qobject_cast<QBoxLayout*>(TabSheet1->layout()))
        page->insertLayout(1, row);
    // clicked carries a bool, which each lambda takes and drops; every handler runs inside
    // platform::guarded.
    connect(btnTovar, &QPushButton::clicked, this, platform::guarded([this](bool) { btnTovarClick(); }));
    connect(SpeedButton18, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton18Click(); }));
    connect(sbGetCountriesWB, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbGetCountriesWBClick(); }));
    connect(SpeedButton20, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton20Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton4Click(); }));
    connect(SpeedButton5, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton5Click(); }));
    connect(SpeedButton6, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton6Click(); }));
}

// The upsert itself settles whether the row is inserted or updated; `known` only picks the wording
// of the failure message. False comes back after the user has been told, so a batch can simply
// pass it on and stop.
bool TFbsForm::saveRow(const QString& table, const QVariantMap& row, const QString& insertFailed,
                       const QString& updateFailed, const QString& name, bool known,
                       FbsUnit::MarketBase* base)
{
    if (base->upsert(table, row) != platform::sql::Upsert::Failed)
        return true;
    say((known ? updateFailed : insertFailed) + name);
    return false;
}

void TFbsForm::btnTovarClick()
{
    if (isOzon())
        LoadOzonProducts();
    else
        LoadWbCards();
}

// The first page is handled apart from the later ones: with no items it is a failure to report,
// while an empty later page merely ends the list.
void TFbsForm::LoadOzonProducts()
{
    if (!m_ozonBase)
        ConnectOzonBase();
    if (!m_ozonBase) {
        say(FbsUnit::DamagedBaseMessage(FbsUnit::Marketplace::Ozon));
        return;
    }
    pInfoOzon->setText(u"Запрашиваем товары из личного кабинета. Ждите..."_s);
    pInfoOzon->show();
    // Lets the panel be painted before the requests begin.
    platform::pumpEvents();
    // Covers every early return. The explicit hide() calls before messages are still needed,
    // because this one runs only on leaving the method, after the message call has returned.
    auto hide = qScopeGuard([this] { pInfoOzon->hide(); });
    const QString inn = INN_CZ->text().trimmed();
    // Writes one page; the first row that fails stops the page, and the callers then give up the
    // whole load.
    const auto store = [&](const FbsUnit::OzonProductsPage& page) {
        return m_ozonBase->batch([&] {
            for (const FbsUnit::OzonProduct& p : page.items) {
                // Looked up before the write, since afterwards the product would be found in
                // either case and the message could not tell adding from changing.
                const bool known = m_ozonBase->find(u"Tovar"_s, {{u"product_id"_s, p.productId}}).has_value();
                if (!saveRow(u"Tovar"_s,
                             {{u"product_id"_s, p.productId},
                              {u"offer_id"_s, p.offerId},
                              {u"sku"_s, p.sku},
                              {u"inn"_s, inn},
                              {u"archived"_s, p.archived},
                              {u"is_discounted"_s, p.isDiscounted},
                              {u"has_fbo_stocks"_s, p.hasFboStocks},
                              {u"has_fbs_stocks"_s, p.hasFbsStocks}},
                             kAddFailed, kChangeFailed, p.offerId, known, m_ozonBase.get()))
                    return false;
            }
            return true;
        });
    };
    int code = 0;
    QString answer;
    FbsUnit::OzonProductsPage page;
    // The page after `lastId`; false, and told, for an error or an answer not read.
    const auto readPage = [&](const QString& lastId) {
        // `page` is replaced only on code 200. On another code it still holds the previous page,
        // which is why the test below checks the code first and the callers leave on false.
        answer = OzonRequest(u"v3/product/list"_s, FbsUnit::OzonProductListBody(lastId), code, true);
        if (code == 200)
            page = FbsUnit::ReadOzonProducts(answer);
        if (code == 200 && page.readable)
            return true;
        pInfoOzon->hide();
        FbsUnit::OzonErrorMessage(answer, code);
        return false;
    };
    if (!readPage({}))
        return;
    if (page.items.isEmpty()) {
        pInfoOzon->hide();
        say(u"Не удалось получить базу товаров"_s);
        return;
    }
    if (!store(page))
        return;
    // Kept apart because readPage overwrites `page`. It is the count stated by the service on the
    // first page, not a count of the rows written here.
    const QString total = page.total;
    // A service that gives the same position twice would have the list asked for ever.
    QSet<QString> asked;
    // Each position is asked once. If "A" answers with "B" and "B" answers with "A" again, the
    // page got for "B" is stored and the loop ends, as "A" is already in the set.
    for (QString lastId = page.lastId; !lastId.isEmpty() && !asked.contains(lastId); lastId = page.lastId) {
        asked.insert(lastId);
        if (!readPage(lastId))
            return;
        // An empty page ends the list as an empty position does.
        if (page.lastId.isEmpty() || page.items.isEmpty())
            break;
        if (!store(page))
            return;
    }
    say(u"В локальную базу данных записано "_s + total + u" товаров"_s);
    pInfoOzon->hide();
    // The panel is already hidden, and the next stage shows and hides it under a guard of its own.
    hide.dismiss();
    LoadOzonProductInfo();
}

// Works from the stored table and not from the answers just received, so products left there by
// earlier loads are asked about too. A batch that fails ends the stage; batches before it stay
// handled.
void TFbsForm::LoadOzonProductInfo()
{
    if (!m_ozonBase)
        return;
    pInfoOzon->setText(u"Запрашиваем характеристики товаров из личного кабинета. Ждите..."_s);
    pInfoOzon->show();
    platform::pumpEvents();
    const auto hide = qScopeGuard([this] {
        pInfoOzon->clear();
        pInfoOzon->hide();
    });
    const std::optional<QList<QVariantMap>> rows = m_ozonBase->select(u"Tovar"_s);
    // A table that could not be read and a table without rows are told to the user in the same
    // way.
    if (!rows || rows->isEmpty()) {
        pInfoOzon->hide();
        say(u"Tоваров в базе не найдено"_s);
        return;
    }
    QStringList ids;
    for (const QVariantMap& row : *rows) {
        ids << FbsUnit::QuotedProductId(row.value(u"product_id"_s).toString());
        // Sends a full batch and starts the next: 2500 products go as 1000, 1000 and 500.
        if (ids.size() == kInfoBatch) {
            if (!RequestOzonProductInfo(ids.join(u','))) {
                ids.clear();
                return;
            }
            ids.clear();
        }
    }
    // The remainder. With exactly 2000 products the list is empty here, and no request without ids
    // is sent. The result is not needed, as nothing follows.
    if (!ids.isEmpty())
        RequestOzonProductInfo(ids.join(u','));
}

// Takes ids that are already quoted and joined by commas, and uses m_ozonBase unchecked, so the
// caller must have made sure it is open. False means the user has been told and no further batch
// should be asked.
bool TFbsForm::RequestOzonProductInfo(const QString& ids)
{
    int code = 0;
    const QString answer =
        OzonRequest(u"v3/product/info/list"_s, FbsUnit::OzonProductInfoBody(ids), code, true);
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        return false;
    }
    const QList<FbsUnit::OzonProductInfo> items = FbsUnit::ReadOzonProductInfo(answer);
    if (items.isEmpty()) {
        say(u"Не удалось получить параметры товаров"_s);
        return false;
    }
    return m_ozonBase->batch([&] {
        for (const FbsUnit::OzonProductInfo& info : items) {
            const bool known = m_ozonBase->find(u"Tovar"_s, {{u"product_id"_s, info.id}}).has_value();
            // This row carries the product id and the characteristics only; the offer id, sku, inn
            // and stock flags belong to the list stage.
            if (!saveRow(u"Tovar"_s,
                         {{u"product_id"_s, info.id},
                          {u"nametovar"_s, info.name},
                          {u"min_price"_s, info.minPrice},
                          {u"old_price"_s, info.oldPrice},
                          {u"price"_s, info.price},
                          {u"created_at"_s, info.createdAt},
                          {u"volume_weight"_s, info.volumeWeight},
                          {u"primary_image"_s, info.primaryImage}},
                         kAddFailed, kChangeFailed, info.name, known, m_ozonBase.get())) {
                say(u"Не удалось добавить характеристики в базу товаров"_s);
                return false;
            }
            // A barcode already stored is not stored again; a failed write is passed over.
            for (const QString& barcode : info.barcodes) {
                // The same map serves as the search condition and as the row to write, so a
                // barcode counts as stored only together with this product; the same barcode under
                // another product is a separate pair.
                const QVariantMap pair{{u"idtovar"_s, info.id}, {u"barcode"_s, barcode}};
                if (!m_ozonBase->find(u"barcodes"_s, pair))
                    m_ozonBase->upsert(u"barcodes"_s, pair);
            }
        }
        return true;
    });
}

// Pages through the cards by a cursor made of the last card's id and its update time, both taken
// from the previous answer. Leaving the loop by break reaches the closing message with the totals;
// leaving by return means the load failed and no totals are told.
void TFbsForm::LoadWbCards()
{
    if (!m_wbBase)
        ConnectWbBase();
    if (!m_wbBase) {
        say(FbsUnit::DamagedBaseMessage(FbsUnit::Marketplace::Wb));
        return;
    }
    const QString inn = INN_CZ->text().trimmed();
    // The cards stored before, read once: a new card is told from a known one without a
    // lookup of its own.
    QSet<qint64> known;
    // A table that cannot be read counts as empty, so all its cards are then treated as new.
    for (const QVariantMap& row : m_wbBase->select(u"Tovar"_s).value_or(QList<QVariantMap>{}))
        known.insert(row.value(u"nmID"_s).toLongLong());
    qint64 total = 0;
    qsizetype refused = 0;
    qint64 nmId = 0;
    QString updatedAt;
    // A service that gives the same cursor twice would have the list asked for ever.
    QSet<QString> asked;
    for (bool first = true;; first = false) {
        // Spaces out the requests for later pages; the first one goes at once.
        if (!first) {
            pause(25);
            pause(700);
        }
        int code = 0;
        const QString answer =
            WbRequest(u"POST"_s, Hosts::WbContent(), u"content/v2/get/cards/list?locale=ru"_s,
                      FbsUnit::WbCardsBody(first, nmId, updatedAt), code, true);
        if (!wbOk(answer, code, 200))
            return;
        const FbsUnit::WbCardsPage page = FbsUnit::ReadWbCards(answer);
        // Code 200 alone is not enough: an answer that cannot be read as a page of cards is
        // reported as an error as well.
        if (!page.readable) {
            FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
            return;
        }
        refused += page.refused;
        // A page whose cards were all refused is not an empty page. With 0 cards and 3 refused the
        // batch below writes nothing, but the cursor still moves on to the next page.
        if (page.cards.isEmpty() && page.refused == 0) {
            // A later empty page ends the list: the cards before it are the catalogue.
            if (!first)
                break;
            say(u"Не удалось получить базу товаров"_s);
            return;
        }
        const bool stored = m_wbBase->batch([&] {
            for (const FbsUnit::WbCard& c : page.cards) {
                // Must be read before the insert below, which makes the card known. A card met
                // again later in the same load therefore counts as known, and its description is
                // written then.
                const bool seen = known.contains(c.nmID);
                // A card seen for the first time gets its description on the next load.
                if (!saveRow(u"Tovar"_s,
                             {{u"nmID"_s, c.nmID},
                              {u"imtID"_s, c.imtID},
                              {u"subjectID"_s, c.subjectID},
                              {u"inn"_s, inn},
                              {u"nmUUID"_s, c.nmUUID},
                              {u"subjectName"_s, c.subjectName},
                              {u"vendorCode"_s, c.vendorCode},
                              {u"brand"_s, c.brand},
                              {u"title"_s, c.title},
                              {u"description"_s, seen ? c.description : QString()}},
                             kAddFailed, kChangeFailed, c.title, seen, m_wbBase.get()))
                    return false;
                // Done only after the row has been saved.
                known.insert(c.nmID);
            }
            return true;
        });
        if (!stored)
            return;
        // Counts the cards written by this load, unlike the OZON message, which repeats the
        // service's own total.
        total += page.cards.size();
        // The id and the time together form the position, since several cards may share an update
        // time.
        const QString position = QString::number(page.nmID) + u'|' + page.updatedAt;
        // A cursor total of 37 ends the list here, while 100 goes on to another page. The test
        // comes after the batch, so the last page has been stored by then.
        if (page.total < 100 || asked.contains(position))
            break;
        asked.insert(position);
        nmId = page.nmID;
        updatedAt = page.updatedAt;
    }
    // Adds the text about the cards left out for an unusable id, summed over the pages.
    say(u"В базу данных успешно записано "_s + QString::number(total) + u" товаров"_s +
        FbsUnit::RefusedRecordsText(refused));
}

// Colours have no id in this table, so a stored one is recognised by its name.
void TFbsForm::SpeedButton18Click()
{
    if (!m_wbBase)
        ConnectWbBase();
    if (!m_wbBase) {
        say(FbsUnit::DamagedBaseMessage(FbsUnit::Marketplace::Wb));
        return;
    }
    int code = 0;
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbContent(), u"content/v2/directory/colors?locale=ru"_s, {}, code, false);
    if (!wbOk(answer, code, 200))
        return;
    const FbsUnit::WbReferenceList colours =
        FbsUnit::ReadWbReference(answer, FbsUnit::WbReferenceKind::Colours);
    if (colours.data.isEmpty()) {
        say(u"Не удалось получить базу цветов изделий"_s);
        return;
    }
    const bool stored = m_wbBase->batch([&] {
        for (const FbsUnit::WbReference& c : colours.data) {
            const auto found = m_wbBase->find(u"colors"_s, {{u"namecolor"_s, c.name.trimmed()}});
            // An unchanged colour is passed over, so repeating the load writes only what differs.
            if (found && found->value(u"parentName"_s).toString() == c.second)
                continue;
            // For a colour already held, the row takes the name as the base spells it, so that the
            // write goes to that record even if the answer has blanks around the name.
            const QVariantMap row{{u"namecolor"_s, found ? found->value(u"namecolor"_s) : QVariant(c.name)},
                                  {u"parentName"_s, c.second}};
            if (!saveRow(u"colors"_s, row, u"Не удалось добавить в базу цвет "_s,
                         u"Не удалось изменить цвет для "_s, c.name, found.has_value(), m_wbBase.get()))
                return false;
        }
        return true;
    });
    if (!stored)
        return;
    // The number is the length of the received list, so colours passed over as unchanged are
    // counted too.
    const QString done =
        u"В базу данных успешно записано "_s + QString::number(colours.data.size()) + u" оттенков цвета"_s;
    // An error text in the answer does not prevent storing; it is shown ahead of the count.
    say(colours.errorText.isEmpty() ? done
                                    : u"Обнаружены ошибки в цвете "_s + colours.errorText + u"\r\n"_s + done);
}

// Follows the same steps as the colours, but matches by id, so a country whose name has changed is
// updated in place.
void TFbsForm::sbGetCountriesWBClick()
{
    if (!m_wbBase)
        ConnectWbBase();
    if (!m_wbBase) {
        say(FbsUnit::DamagedBaseMessage(FbsUnit::Marketplace::Wb));
        return;
    }
    int code = 0;
    const QString answer = WbRequest(u"GET"_s, Hosts::WbContent(),
                                     u"content/v2/directory/countries?locale=ru"_s, {}, code, false);
    if (!wbOk(answer, code, 200))
        return;
    const FbsUnit::WbReferenceList countries =
        FbsUnit::ReadWbReference(answer, FbsUnit::WbReferenceKind::Countries);
    if (countries.data.isEmpty()) {
        say(u"Не удалось получить базу стран производства"_s);
        return;
    }
    const bool stored = m_wbBase->batch([&] {
        for (const FbsUnit::WbReference& c : countries.data) {
            const auto found = m_wbBase->find(u"countries"_s, {{u"id"_s, c.id}});
            // Both names must agree for the country to be passed over; a difference in either one
            // rewrites the row.
            if (found && found->value(u"nameru"_s).toString() == c.name &&
                found->value(u"fullNameru"_s).toString() == c.second)
                continue;
            if (!saveRow(
                    u"countries"_s, {{u"id"_s, c.id}, {u"nameru"_s, c.name}, {u"fullNameru"_s, c.second}},
                    u"Не удалось добавить в базу страну производства "_s,
                    u"Не удалось изменить данные для страны "_s, c.name, found.has_value(), m_wbBase.get()))
                return false;
        }
        return true;
    });
    if (!stored)
        return;
    const QString done = u"В базу данных успешно записано "_s + QString::number(countries.data.size()) +
                         u" стран производства"_s;
    say(countries.errorText.isEmpty()
            ? done
            : u"Обнаружены ошибки в базе стран "_s + countries.errorText + u"\r\n"_s + done);
}

// Needs no open base, so unlike the other reference lists it does not connect one. It tests
// `readable` rather than an empty list, so a readable answer with no categories is told as 0.
void TFbsForm::SpeedButton20Click()
{
    int code = 0;
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbContent(), u"content/v2/object/parent/all?locale=ru"_s, {}, code, false);
    if (!wbOk(answer, code, 200))
        return;
    // The base has no table for them: the user learns how many there are.
    const FbsUnit::WbReferenceList categories =
        FbsUnit::ReadWbReference(answer, FbsUnit::WbReferenceKind::Categories);
    if (!categories.readable) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    say(u"Получено родительских категорий: "_s + QString::number(categories.data.size()));
}

namespace {

// Only the presence of the WB log decides the wording; the report's content is not looked at.
QString reportDone()
{
    return API_WB::MarketplaceLogExists(u"WB"_s) ? u"Отчет получен и записан в журнал обмена LogWB.txt"_s
                                                 : u"Отчет получен"_s;
}

} // namespace

// The period goes into the address, and the body does not depend on it. The dates come from the
// dtOzon_N and dtOzon_E fields, which serve the Wildberries reports as well.
void TFbsForm::SpeedButton4Click()
{
    int code = 0;
    const QString answer = WbRequest(u"POST"_s, Hosts::WbAnalytics(),
                                     FbsUnit::WbExciseReportPath(dtOzon_N->date(), dtOzon_E->date()),
                                     FbsUnit::WbExciseReportBody(), code, true);
    if (wbOk(answer, code, 200))
        say(reportDone());
}

// The period is again part of the address; a GET request has no body here.
void TFbsForm::SpeedButton5Click()
{
    int code = 0;
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbAnalytics(), FbsUnit::WbReturnsPath(dtOzon_N->date(), dtOzon_E->date()),
                  {}, code, true);
    if (wbOk(answer, code, 200))
        say(reportDone());
}

// Here the address is fixed and the period travels in the body.
void TFbsForm::SpeedButton6Click()
{
    int code = 0;
    const QString answer =
        WbRequest(u"POST"_s, Hosts::WbAnalytics(), u"analytics/v1/order-feed"_s,
                  FbsUnit::WbOrderFeedBody(dtOzon_N->date(), dtOzon_E->date()), code, true);
    if (wbOk(answer, code, 200))
        say(reportDone());
}
