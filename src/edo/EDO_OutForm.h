#pragma once
#include "edo/UpdDocument.h"
#include "platform/Form.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "УПД на отгрузку по ЭДО": the outgoing UPD editor. Its openers set the document
// key edEDO_id ("xmlDM" for a UPD file chosen to change its VAT rate) and the status
// edEdoStatus, put the UPD source into Shoes::DataText and show it modally.
// The shipment tab sets the mode boxes and the price button before it shows the window
// and reads cbMono afterwards.
// STAND-IN(the outgoing UPD editor, src/edo): shows the UPD source and the codes of the
// code grid it would carry, read-only.
class TEDO_OutForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TEDO_OutForm(QWidget* parent = nullptr);

    void FormShow() override;
    // The codes the window shows, one a line.
    QStringList shownCodes() const;

    // The UPD of the window's data in format 5.01 or 5.03: its file name and text. An
    // empty text means the writer refused the document; the user has been told why.
    void TextXmlEdo(UpdDocument& doc, QString& FileName, QString& Text);
    void TextXmlEdo503(UpdDocument& doc, QString& FileName, QString& Text);

    QLineEdit* edEDO_id = nullptr;    // hidden: the document key
    QLineEdit* edEdoStatus = nullptr; // the document's status
    // Hidden mode boxes: "ОСУ" (a volume-sort shipment), "Наименования из акта" (line
    // names from a marketplace act), and whole transport packages of one product.
    QCheckBox* cbOsu = nullptr;
    QCheckBox* cbNameWB = nullptr;
    QCheckBox* cbMono = nullptr;
    // Prices from a file; hidden for a marketplace buyer.
    QPushButton* sbPrice = nullptr;

private:
    QPlainTextEdit* m_source = nullptr;
    QPlainTextEdit* m_codes = nullptr;
};
extern TEDO_OutForm* EDO_OutForm;
