#pragma once
#include "edo/UpdDocument.h"
#include "platform/Form.h"

class QLineEdit;
class QPlainTextEdit;

// "УПД на отгрузку по ЭДО": the outgoing UPD editor. Its openers set the document
// key edEDO_id ("xmlDM" for a UPD file chosen to change its VAT rate) and the status
// edEdoStatus, put the UPD source into Shoes::DataText and show it modally.
// STAND-IN(the outgoing UPD editor, src/edo): shows the UPD source read-only.
class TEDO_OutForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TEDO_OutForm(QWidget* parent = nullptr);

    void FormShow() override;

    // The UPD of the window's data in format 5.01 or 5.03: its file name and text. An
    // empty text means the writer refused the document; the user has been told why.
    void TextXmlEdo(UpdDocument& doc, QString& FileName, QString& Text);
    void TextXmlEdo503(UpdDocument& doc, QString& FileName, QString& Text);

    QLineEdit* edEDO_id = nullptr;    // hidden: the document key
    QLineEdit* edEdoStatus = nullptr; // the document's status

private:
    QPlainTextEdit* m_source = nullptr;
};
extern TEDO_OutForm* EDO_OutForm;
