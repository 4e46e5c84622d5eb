#pragma once
#include <QString>
#include <QStringList>

// The label printing other tabs start: the print tab's ordinary print over the code
// grid, the SSCC labels and the package print list. The print tab implements it.
class TLabelPrintHost
{
public:
    TLabelPrintHost() = default;
    TLabelPrintHost(const TLabelPrintHost&) = delete;
    TLabelPrintHost& operator=(const TLabelPrintHost&) = delete;
    virtual ~TLabelPrintHost() = default;

    // The ordinary label print of the print tab over the code grid.
    virtual void sbPrintCsvClick() = 0;
    // The first label number of the print tab.
    virtual void setFirstLabelNumber(const QString& number) = 0;
    // Offers the names in the producer and brand box's list (each once, after those it
    // holds), leaving what the box shows as it is.
    virtual void addProducers(const QStringList& names) = 0;
    // The label of one SSCC (20 digits) through the label template file, in the
    // preview: the user-template report in its SSCC mode.
    virtual void showSsccLabel(const QString& templateFile, const QString& sscc) = 0;
    // One SSCC label per code (each in its 20-digit form) through the label template
    // file, in the preview.
    virtual void showSsccLabels(const QString& templateFile, const QStringList& ssccs) = 0;
    // The pre-print check of a package print list: marks the faulty rows in column 3;
    // false when printing must not go on.
    virtual bool CheckAgregatPrint() = 0;
    // The labels of a package print list as one report in the preview: the SSCC
    // template for each package, the chosen layout for the contents between them. A
    // stop request ends it at the next package.
    virtual void PrepareAgregatPrint() = 0;
};
