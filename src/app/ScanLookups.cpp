/*
 * Gives the scanner modes one shared lookups object: the installed one, or a default built on
 * first use.
 */
#include "app/ScanLookups.h"

namespace {

ScanLookups* g_lookups = nullptr;

} // namespace

ScanLookups& scanLookups()
{
    static MainScanLookups main;
    return g_lookups ? *g_lookups : main;
}

void setScanLookups(ScanLookups* lookups)
{
    g_lookups = lookups;
}
