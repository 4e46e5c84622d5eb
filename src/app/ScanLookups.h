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

// The lookups of the main window: the code information window filled from the
// operator's answer, the product data commands of the code grid and its label print.
// Each does nothing while the windows it needs are not created.
class MainScanLookups : public ScanLookups
{
public:
    void showCodeInformation(const QString& code, const QString& scanned) override;
    void fillProductColumns(int how) override;
    void printSelectedLabel() override;
};

// The installed lookups; the main window's when none is installed.
ScanLookups& scanLookups();
// Installs lookups (not owned); nullptr restores the main window's.
void setScanLookups(ScanLookups* lookups);
