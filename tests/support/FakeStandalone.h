#pragma once
#include "support/FakeEdo.h"
#include "support/FakeMarketplaces.h"
#include "support/FakeOperator.h"
#include "support/FakeOrderStation.h"
#include "support/FakePlaces.h"
#include "support/FakeSuggestions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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
//
// For the marketplace road by hand it adds what the tests' fakes leave to each test:
// OZON's package labels (a label task completed at once, its PDF with one page per
// posting, the posting number and a QR code of its digits) and Wildberries' stickers
// (PNG pictures, the QR code "*" and the task number); OZON's returns name the
// delivered and the cancelled postings of its lists; and the code information names the
// participant as every code's owner, a code withdrawn by a distance sale the fake took
// "RETIRED" with "DISTANCE" until a return into circulation brings it back.
class FakeStandalone
{
public:
    struct Options
    {
        int port = 0;            // 0: any free port of 127.0.0.1
        bool requireInn = false; // simpleSignIn asks for an INN (power of attorney)
        QString suggestToken = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        // The owner the code information names for every code; empty: the INN of the
        // certificate of the last sign-in (the main window's participant).
        QString participantInn;
        // The makers of the marketplaces' label files, which need the program's
        // painting (the standalone program gives them; without them the OZON package
        // labels and the Wildberries stickers are not served). Called on a worker
        // thread: they hand the painting to the thread that may do it.
        struct LabelPage
        {
            QStringList lines; // the page's text lines from the top
            QString qr;        // the text of its QR code
        };
        std::function<QByteArray(const QList<LabelPage>&)> labelPdf;
        std::function<QByteArray(const LabelPage&)> stickerPng;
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
