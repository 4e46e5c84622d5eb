#include "printing/PdfPages.h"

// A PDF reading module as another build of the program would leave it: its table is
// of another version, so the reader must refuse it without calling anything in it.

namespace {

const PdfPages::Api kStale{
    PdfPages::kVersion + 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

extern "C" Q_DECL_EXPORT const PdfPages::Api* textorian_pdfpages_api()
{
    return &kStale;
}
