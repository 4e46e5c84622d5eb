#include "app/ScanLookups.h"

namespace {

// STAND-IN(code information report, product data in the grid and the one-label print, src/operator and
// src/app): does nothing.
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
