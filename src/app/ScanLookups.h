#pragma once
#include <QString>

// What the scanner modes ask of the code queries and of label printing: the
// information and print modes of the COM scanner and the scan window call these.
class ScanLookups
{
public:
    virtual ~ScanLookups() = default;

    // The code information window for one scanned code: the operator's report on
    // `code` (with `scanned`, the code with its tail) and the national catalogue's
    // product card, then the window shown modally.
    virtual void showCodeInformation(const QString& code, const QString& scanned) = 0;
    // Fills the product columns of the grid: 1 from the saved GTIN descriptions,
    // 2 from the national catalogue.
    virtual void fillProductColumns(int how) = 0;
    // Prints the label of the grid's selected row.
    virtual void printSelectedLabel() = 0;
};

// The installed lookups. Without one installed, the stand-in below answers.
ScanLookups& scanLookups();
// Installs lookups (not owned); nullptr restores the stand-in.
void setScanLookups(ScanLookups* lookups);
