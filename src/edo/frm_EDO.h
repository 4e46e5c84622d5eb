#pragma once
#include "edo/IncomingUpd.h"
#include "platform/Form.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class StringGrid;
}

// "Просмотр документа": one UPD as the buyer sees it, from EDO lite (fetched by its id
// when shown), from a file or from a text handed over. Its bottom bar signs the
// buyer's title, loads the codes for reconciliation, shows the PDF print form and
// saves the document as XML, PDF or zip.
class Tfrm_EDO : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tfrm_EDO(QWidget* parent = nullptr);

    // Reads a UPD file into the window; false (and the message) when it cannot be read.
    bool ReadEDOFile(const QString& fileName);
    // Reads a text handed over (an operator document's content).
    void ReadEDOString(const QString& text);
    // Reads the document text into the window.
    void ParseXML();

    void FormShow() override;
    void FormActivate() override;

    // Downloads of an EDO lite document (incoming or outgoing).
    void ViewPDF_EDO(const QString& id, bool incoming);
    void SaveXML_EDO(const QString& id, bool incoming);
    void SavePDF_EDO(const QString& id, bool incoming);
    void SaveZIP_EDO(const QString& id, bool incoming);

    // The buyer's title: the event, its content, the signature.
    void GetEventID_EDO(const QString& docId, const QString& docType, QString& eventId, bool showMessages);
    void GetEventXML_EDO(const QString& docId, const QString& eventId, QByteArray& content);
    bool SignDOC_EDO(const QString& docId, const QString& eventId);
    void GetUnsignedEvent(QString& id);
    // The whole signing flow for a document: the signer dialog, the event, its content
    // and the signature, with the messages of the outcome; true when signed.
    // `beforeSuccess` runs before the success message (the journal marks its row).
    bool SignFlow(const QString& docId, const QString& docType,
                  const std::function<void()>& beforeSuccess = {});

    // Local date-time counted as UTC, in Unix seconds.
    static qint64 DateTimeToUnix(const QDateTime& value);

    void sbViewPDFClick();
    void sbSaveDocClick();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void sbSkanEDOClick();

    // The document text being read, as it came.
    QString EdoXmlText;
    // The event content last fetched, exactly as received.
    QByteArray EventContent;

    QLabel* pNameSF = nullptr;
    QLineEdit* edEDO_id = nullptr;
    QLineEdit* edFileEDO = nullptr;
    QLineEdit* edTipEdo = nullptr;
    QLineEdit* edSeller = nullptr;
    QLineEdit* edSellerINN = nullptr;
    QLineEdit* edSellerAdres = nullptr;
    QLineEdit* edClient = nullptr;
    QLineEdit* edClientINN = nullptr;
    QLineEdit* edClientAdres = nullptr;
    QLabel* Panel6 = nullptr;
    QLabel* pOKV = nullptr;
    platform::StringGrid* sgEDO = nullptr;
    QLabel* lbItogEDO = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* sbSkanEDO = nullptr;
    QComboBox* cbVidEDO = nullptr;
    QWidget* Panel4 = nullptr;
    QPushButton* sbViewPDF = nullptr;
    QPushButton* sbSaveDoc = nullptr;
    QComboBox* cbType = nullptr;
    QWidget* Panel22 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    void ClearSgEDO();
    void AutoSizeCol();
    void showCodesPanel();
    void totals();
    QVariant cellStyle(int col, int row, int role) const;
    void save(int kind, const QString& id, bool incoming);

    QString m_captionBase;
};
extern Tfrm_EDO* frm_EDO;
