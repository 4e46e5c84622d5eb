#pragma once
#include "common/MainParts.h"
#include "platform/StringGrid.h"

#include <QProgressBar>
#include <QString>
#include <QStringList>

#include <memory>

// The main window as a card form's attribute fetch sees it: a real code grid, header
// grid and progress bar, column fitting that is counted; the main window's other
// services are not reached by the fetch and do nothing. Installed as MainParts while
// it lives.
class CodeGridParts final : public TMainParts
{
public:
    CodeGridParts()
    {
        sgKod = &m_codes;
        sgKodZ = &m_titles;
        ProgressBar1 = m_progress.get();
        m_codes.setColCount(5);
        m_titles.setColCount(5);
        m_titles.setRowCount(1);
        MainParts = this;
    }
    ~CodeGridParts() override { MainParts = nullptr; }

    // The codes in column 1, numbered in column 0.
    void setCodes(const QStringList& codes)
    {
        m_codes.setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            m_codes.setRows(r, {QString::number(r + 1), codes.at(r)});
    }
    int fitted = 0;

    QWidget* mainForm() override { return nullptr; }
    QString askFileToOpen(const QString&, const QString&, const AppSettings::Key&) override { return {}; }
    bool askRowRange(int&, int&) override { return false; }
    void LK_GTIN_RECEIPT_CANCEL(const QString&) override {}
    void setPickedTnVed(const QString&, const QString&) override {}
    void CorrektColumn() override { ++fitted; }
    void AutoSizeGridColumn(platform::StringGrid*, int) override {}
    void btnClearClick() override {}
    void SortKode(platform::StringGrid*, int, bool, int&) override {}
    void DeleteARow(platform::StringGrid*, int) override {}
    void OpenFileExecute() override {}
    void Excel1Click() override {}
    void sbSaveXlsxClick() override {}
    int splitCodeFile() override { return 0; }
    void btnCheckClick() override {}
    void nViwAgregatClick() override {}
    void cbGruppSelect() override {}
    QString SearchNameFromINN(const QString&) override { return {}; }
    void refreshCommandState() override {}
    void GoodToken() override {}
    void BadToken() override {}
    void showIntroductionOfRemains() override {}
    void showPrintTab() override {}
    void sbPrintCsvClick() override {}
    void setFirstLabelNumber(const QString&) override {}
    void addProducers(const QStringList&) override {}
    void showSsccLabel(const QString&, const QString&) override {}
    void showSsccLabels(const QString&, const QStringList&) override {}
    bool CheckAgregatPrint() override { return false; }
    void PrepareAgregatPrint() override {}
    void showUpdFile(const QString&, const QString&) override {}

private:
    platform::StringGrid m_codes, m_titles;
    std::unique_ptr<QProgressBar> m_progress = std::make_unique<QProgressBar>();
};
