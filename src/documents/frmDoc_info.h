#pragma once
#include "documents/Doc_info.h"
#include "platform/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform {
class StringGrid;
} // namespace platform

// "Информация о документе": one operator document with its header, its codes or
// products in a table chosen by its type, details in a memo and the raw JSON on
// request; moves the codes to the main grid, accepts a cross-border delivery,
// cancels a withdrawal and saves the JSON. The opener hands the text over with
// setDocumentText and shows the window modally; the show builds everything from that
// text. The raw view reDoc gets the text only when it is first shown: an operator
// document is one line of up to many megabytes, whose layout in a text view would
// cost seconds and hundreds of megabytes while nobody looks at it.
class TfrmDoc_info : public platform::TForm
{
    Q_OBJECT
public:
    explicit TfrmDoc_info(QWidget* parent = nullptr);

    void FormShow() override;

    void sbSaveKodeClick();
    void SpeedButton3Click();
    void sbReturnClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void FileSaveAs1Accept();

    void setDocumentText(const QString& text);
    // The document: the raw view's text once it has been shown (it can be edited
    // there), else the text handed over.
    QString documentText() const;

    // The view last built.
    const Doc_info::View& view() const { return m_view; }

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lbNumberDok = nullptr;
    QLabel* lbNameDoc = nullptr;
    QLabel* lbStatus = nullptr;
    QWidget* pHeader = nullptr;
    QWidget* Panel5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* edKITU = nullptr;
    QWidget* pKKT = nullptr;
    QPlainTextEdit* mKKT = nullptr;
    platform::StringGrid* sgKode = nullptr;
    QPlainTextEdit* reDoc = nullptr;
    QPushButton* sbSaveKode = nullptr;
    QWidget* pKode = nullptr;
    QGroupBox* rgNewOld = nullptr;
    QRadioButton* rgNewOldItems[2] = {nullptr, nullptr};
    QWidget* pSign = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QWidget* pVozvrat = nullptr;
    QPushButton* sbReturn = nullptr;
    QWidget* pClose = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;

private:
    void ClearSgKode();
    void AutoSizeCol(int col);
    void showRaw();
    void fillRawView();
    void reDocMenu(const QPoint& at);
    Doc_info::View m_view;
    QString m_text;
    bool m_rawFilled = false;
};
extern TfrmDoc_info* frmDoc_info;

// Lets the session window show documents in this window.
void installDocumentViewer();
