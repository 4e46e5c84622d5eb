/*
 * Builds one large withdrawal as JSON text, hands it to the document viewer and times two steps:
 * opening it, then moving its codes to the main window's grid. The second step works on what the
 * first one loaded, so their order is fixed. Both windows are globals that exist only between
 * createForms and destroyForms.
 */
#include "BenchHome.h"
#include "BenchMemory.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "documents/frmDoc_info.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>

// The document viewer: a withdrawal ("LK_RECEIPT") of 100,000 codes, about 8 MB of
// JSON, shown in the viewer and its codes moved to the main grid.
namespace bench {

namespace {

constexpr int kCodes = 100000;

QString withdrawal()
{
    nlohmann::ordered_json products = nlohmann::ordered_json::array();
    for (int i = 0; i < kCodes; ++i) {
        // A code takes 19 fixed characters and 12 digits, 31 in all plus the terminator, so 64
        // bytes suffice. The padded index keeps the codes distinct: 7 ends in 000000000007.
        char code[64];
        std::snprintf(code, sizeof code, "0104601234567890215%012d", i);
        products.push_back({{"cis", code}, {"product_cost", 10000 + i}, {"primary_document_uuid", "p-1"}});
    }
    nlohmann::ordered_json body;
    body["action"] = "RETAIL";
    body["document_type"] = "RECEIPT";
    body["document_number"] = "77";
    // Moved, since a copy would duplicate all 100,000 product objects.
    body["products"] = std::move(products);
    nlohmann::ordered_json doc;
    doc["number"] = "d-1";
    doc["docDate"] = "2026-03-01T10:15:30.000Z";
    doc["type"] = "LK_RECEIPT";
    doc["status"] = "CHECKED_OK";
    doc["body"] = std::move(body);
    return QString::fromStdString(doc.dump());
}

} // namespace

void runDocViewerBench()
{
    bench::TempHome home;
    createForms();
    const QString text = withdrawal();
    std::printf("docviewer: a withdrawal of %d codes, %.1f MB of JSON\n", kCodes,
                double(text.toUtf8().size()) / 1048576.0);
    // The peak is reset after the text is built, so that the temporary JSON tree does not count
    // towards the viewer's figure. The text itself is still held and is part of both memory
    // readings.
    resetPeak();
    const long before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    frmDoc_info->setDocumentText(text);
    frmDoc_info->FormShow();
    const qint64 shown = timer.elapsed();
    timer.restart();
    frmDoc_info->sbSaveKodeClick();
    const qint64 moved = timer.elapsed();
    std::printf("  %-48s %8lld ms (under 1500)\n", "opened in the viewer", static_cast<long long>(shown));
    std::printf("  %-48s %8lld ms (under 500)\n", "moved to the main grid", static_cast<long long>(moved));
    std::printf("  %-48s %8ld rows\n", "rows in the main grid", long(Markirovka->sgKod->RowCount()));
    std::printf("  %-48s %8.1f MB (under 400, %.1f MB before)\n", "peak resident size",
                double(statusKb("VmHWM")) / 1024.0, double(before) / 1024.0);
    // The row count above reads the main window, so the forms can be destroyed only after it.
    destroyForms();
}

} // namespace bench
