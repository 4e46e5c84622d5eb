#pragma once
#include "operator/SuzEdoHooks.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TSUZ_Form;

// The tab "  ЭДО" of the session window: the incoming and outgoing EDO lite journals
// in the session grid and what the group "Документ" does with the selected row
// (sign, view, PDF, save as XML, PDF or zip, reconcile the codes), and a UPD file
// from another operator opened in the incoming-document window.
class TSuzEdo : public QWidget, public TSuzEdoPart
{
    Q_OBJECT
public:
    explicit TSuzEdo(TSUZ_Form& form);
    ~TSuzEdo() override;

    void cbInputClick() override;
    void viewTransferDocument(const QString& content) override;
    void sbOutputClick();
    void sbDateEdoVisibleClick();
    void sbSign_EDOClick();
    void sbViewEDOClick();
    void sbViewPdfClick();
    void sbSaveEDO_xmlClick();
    void sbSaveEDO_pdfClick();
    void sbSaveEDO_zipClick();
    void sbSkanEDOClick();
    void sbEDOOpenClick();

    QPushButton* cbInput = nullptr;
    QPushButton* sbOutput = nullptr;
    QLineEdit* edKolEDO = nullptr;
    QCheckBox* sbDateEdoVisible = nullptr;
    QWidget* pDateEdo = nullptr;
    QPushButton* sbSign_EDO = nullptr;
    QPushButton* sbViewEDO = nullptr;
    QPushButton* sbViewPdf = nullptr;
    QPushButton* sbSaveEDO_xml = nullptr;
    QPushButton* sbSaveEDO_pdf = nullptr;
    QPushButton* sbSaveEDO_zip = nullptr;
    QPushButton* sbSkanEDO = nullptr;
    QPushButton* sbEDOOpen = nullptr;

private:
    void build();
    void registerGridModes();
    // The date range normalised and the count checked; the range's Unix seconds.
    void normalise(qint64& from, qint64& to);
    void fill(const QStringList& titles, const std::vector<QStringList>& rows);
    void finish();
    void rowClick(int row);
    void rowDoubleClick(int row);
    QString cell(int col) const;
    bool incoming() const;
    // The incoming-document window prepared for the current row.
    void prepareIncoming(int row);

    TSUZ_Form& m_form;
};

// Builds the EDO tab into the session window and registers it.
void installSuzEdo(TSUZ_Form& form);
