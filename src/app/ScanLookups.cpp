#include "app/ScanLookups.h"

namespace {

// STAND-IN(code report, grid product data and one-label print): does nothing.
class PendingLookups : public ScanLookups
{
public:
    void showCodeInformation(const QString&, const QString&) override {}
    void fillProductColumns(int) override {}
    void printSelectedLabel() override {}
};

ScanLookups* g_lookups = nullptr;

} // namespace

ScanLookups& scanLookups()
{
    static PendingLookups pending;
    return g_lookups ? *g_lookups : pending;
}

void setScanLookups(ScanLookups* lookups)
{
    g_lookups = lookups;
}
