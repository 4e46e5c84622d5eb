#pragma once
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class StringGrid;
}

// "Сканируем Data Matrix": the window where the user scans codes against the code
// grid with a keyboard scanner (the input field), the COM-port scanner or the phone;
// it chooses the scanner mode, connects the scanners, keeps their settings and
// compares the grid with a terminal's unload file.
class TfrmSkan : public platform::TForm
{
    Q_OBJECT
public:
    explicit TfrmSkan(QWidget* parent = nullptr);

    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

    // Handles one code, from the input field or from the phone link (also while the
    // window is not shown).
    void ReadNewDM(const QString& text);

    void edStringScanerExit();
    void rbAddClick();
    void rbVerifyClick();
    void rbDellClick();
    void rbInfoClick();
    void rbPrintClick();
    void cbEanYesClick();
    void cbPrintStikerChange();
    // "Сохранить настройки".
    void BitBtn1Click();
    void UseCOMSkanClick();
    void bbOpenClick();
    void bbCloseClick();
    void cbAndrClick();
    void bbOpenAndroClick();
    void bbCloseAndroClick();
    // "Сравнить с выгрузкой из ТСД".
    void sbCheckTSDClick();
    // The port list: every existing port, the first one selected.
    void FillComList();
    // The address list of the pairing: the computer's IPv4 addresses.
    void FillLocalIpList();

    bool ready() const { return m_ready; }

    QCheckBox* UseCOMSkan;
    QGroupBox* Panel2;
    QComboBox* SkanerCOM;
    QPushButton* bbOpen;
    QPushButton* bbClose;
    QCheckBox* cbAndr;
    QGroupBox* pAndr;
    QComboBox* cbIpMy;
    QLineEdit* edPort;
    QPushButton* bbOpenAndro;
    QPushButton* bbCloseAndro;
    QLineEdit* edStringScaner;
    QGroupBox* gbMode;
    QRadioButton* rbAdd;
    QRadioButton* rbVerify;
    QRadioButton* rbDell;
    QRadioButton* rbInfo;
    QRadioButton* rbPrint;
    QCheckBox* cbEanYes;
    QComboBox* cbPrintStiker;
    platform::StringGrid* sgPrint;
    QPushButton* sbCheckTSD;
    QPushButton* BitBtn1;
    QPushButton* bbCloseForm;

private:
    void resetInput();
    void focusInput();
    void recordPrinted(const QString& code, const QString& tail);

    bool m_ready = true;
    bool m_activating = false; // the activation sets the controls from the settings
};

extern TfrmSkan* frmSkan;
