#pragma once
#include "support/FakeEdo.h"
#include "support/FakeMarketplaces.h"
#include "support/FakeOperator.h"
#include "support/FakeOrderStation.h"
#include "support/FakePlaces.h"
#include "support/FakeSuggestions.h"

#include <QString>

#include <memory>

namespace testsupport {

struct JournalData;
struct ProductData;
struct WarehouseData;

// The operator's fake services as the standalone fake (textorian_fake_operator)
// serves them on one port for trying the program by hand: the True API with its
// sign-in, documents, codes, journal, product routes, warehouse and places of
// activity, the order station, the national catalogue, the suggestion service,
// EDO lite and the marketplaces' seller APIs (OZON under "/ozon/", Wildberries under
// "/wb-marketplace/", "/wb-content/", "/wb-common/", "/wb-analytics/"), each with its
// samples. Point every [Hosts] key the README names at
// baseUrl().
class FakeStandalone
{
public:
    struct Options
    {
        int port = 0;            // 0: any free port of 127.0.0.1
        bool requireInn = false; // simpleSignIn asks for an INN (power of attorney)
        QString suggestToken = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    };
    explicit FakeStandalone(const Options& options);
    ~FakeStandalone();
    FakeStandalone(const FakeStandalone&) = delete;
    FakeStandalone& operator=(const FakeStandalone&) = delete;

    bool isListening() { return m_op.http().isListening(); }
    QString baseUrl() const { return m_op.baseUrl(); }

    FakeOperator& op() { return m_op; }
    FakeOrderStation& orders() { return *m_orders; }
    FakeEdo& edo() { return *m_edo; }
    FakePlaces& places() { return *m_places; }
    FakeOzon& ozon() { return *m_ozon; }
    FakeWildberries& wildberries() { return *m_wb; }

private:
    FakeOperator m_op;
    std::unique_ptr<FakeOrderStation> m_orders;
    std::shared_ptr<JournalData> m_journal;
    std::shared_ptr<ProductData> m_products;
    std::shared_ptr<WarehouseData> m_warehouse;
    std::unique_ptr<FakePlaces> m_places;
    std::unique_ptr<FakeSuggestions> m_suggestions;
    std::unique_ptr<FakeEdo> m_edo;
    std::unique_ptr<FakeOzon> m_ozon;
    std::unique_ptr<FakeWildberries> m_wb;
};

} // namespace testsupport
