#pragma once
#include "support/FakeCatalogue.h"
#include "support/FakeHttpService.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <optional>

namespace testsupport {

// A fake of the operator's order station (API v3) and of the national catalogue's
// product lookup, added to a FakeHttpService. Requests must carry a client token
// the station knows ("clientToken"; the profile lookup a bearer token instead), or
// they are refused with 401 and "globalErrors". Reports must carry an "X-Signature"
// that is a detached CMS signature verifying over exactly the received body bytes.
// Routes:
//   POST /api/v3/true-api/auth/simpleSignIn/<connection id>  {"token"}: a new client
//        token for an attached signature that verifies (the True API's sign-in of the
//        order station's connection)
//   GET  /api/v3/ping?omsId                         {"omsId"}
//   GET  /api/v3/integration/profile                {"omsId"} for any bearer token
//   GET  /api/v3/order/list?omsId                   the order list set (or the sample) and
//                                                   the orders taken
//   GET  /api/v3/order/product?omsId&orderId        products of the order by GTIN
//   GET  /api/v3/order/status?orderId&gtin&omsId    [{"bufferStatus",…}] or 400 unknown order
//   POST /api/v3/utilisation?omsId, /api/v3/dropout?omsId  {"omsId","reportId"}
//   GET  /api/v3/report/info?reportId&omsId         {"reportId","reportStatus"}: SUCCESS, or
//                                                   each report's way through the statuses set
//   GET  /api/v3/receipts/receipt?resultDocId&omsId {"results":[…]} with a processed operation
//   GET  /api/v3/receipts/document?resultDocId&docId&omsId  {"content":"{\"cisList\":[…]}"},
//                                                   the codes of the report taken (without tails)
//   GET  /api/v3/mod?omsId&productGroup             the VETIS places set ({"manufactureInfo":[]})
//   and the national catalogue's card routes (FakeCatalogue), where a GTIN without a
//   card of its own gets a plain clothing card
class FakeOrderStation
{
public:
    explicit FakeOrderStation(FakeHttpService& http);

    void setOmsId(const QString& omsId);
    QString omsId() const;
    // The client tokens the station accepts.
    void acceptToken(const QString& token);
    void forgetTokens();
    // Refuses every client token, also those it issued.
    void setRefuseAll(bool refuse);
    // The client tokens issued by the sign-in, in order.
    QStringList issuedTokens() const;
    // Accepts besides every token for which `check` is true (the tokens another fake
    // issues); thread-safe itself, as it runs on the server's threads.
    void acceptTokensWhere(std::function<bool(const QString&)> check);

    void setOrderList(const nlohmann::ordered_json& answer);
    // An order the station took: the order list lists it after those of the list set
    // (or the sample).
    void addTakenOrder(const nlohmann::ordered_json& orderInfo);
    void setProducts(const QString& orderId, const nlohmann::ordered_json& answer);
    // The status of a sub-order; without one the station does not know the order.
    void setStatus(const QString& orderId, const QString& gtin, const nlohmann::ordered_json& buffer);

    // True when the request carries a client token the station accepts and its omsId.
    bool knows(const RecordedRequest& request) const { return known(request); }

    // The statuses each report goes through, one per status request, the last one
    // repeating; an empty status is answered 503 (a failed request).
    void setReportStatuses(const QStringList& statuses);
    // The receipt's result for a code (default "Обработан успешно").
    void setReceiptDescription(const QString& cis, const QString& description);
    // The text of the receipt document's "content" served for every report in place
    // of the list of its codes (a receipt the program cannot read).
    void setReceiptContent(const QString& content);
    void setVetisPlaces(const nlohmann::ordered_json& answer);

    // The report bodies received with a verified signature, in order.
    QList<QByteArray> reports() const;

    // An order list with orders of two groups ("lp" and "milk"): an active and a
    // pending lp order, an lp order rejected an hour before `now` and one rejected
    // two days before, and a milk order; "createdTimestamp" with 13 digits.
    static nlohmann::ordered_json sampleOrderList(const QDateTime& now);
    static nlohmann::ordered_json sampleProducts();

    // The national catalogue beside the station.
    FakeCatalogue& catalogue() { return m_catalogue; }

private:
    bool known(const RecordedRequest& request) const;
    FakeResponse report(const RecordedRequest& request);

    FakeHttpService& m_http;
    FakeCatalogue m_catalogue;
    mutable std::mutex m_mutex;
    QString m_omsId = QStringLiteral("oms-42");
    QStringList m_tokens;
    QStringList m_issued;
    bool m_refuseAll = false;
    std::function<bool(const QString&)> m_check;
    nlohmann::ordered_json m_list;
    nlohmann::ordered_json m_taken = nlohmann::ordered_json::array();
    QMap<QString, nlohmann::ordered_json> m_products;
    QMap<QString, nlohmann::ordered_json> m_status;
    QList<QByteArray> m_reports;
    QMap<QString, QStringList> m_reportCodes;
    QStringList m_statuses;
    QMap<QString, int> m_statusPos;
    QMap<QString, QString> m_descriptions;
    std::optional<QString> m_receiptContent;
    nlohmann::ordered_json m_vetis;
    int m_nextReport = 1;
};

} // namespace testsupport
