#pragma once
#include "app/CodeListTools.h"
#include "platform/Form.h"

class QChar;
class QLabel;
class QLineEdit;
class QPushButton;

// The range dialog: chooses the first and last row number of a range of the code
// grid. The caller sets Shoes::DiapBegin and Shoes::DiapEnd (the row count) and shows
// it with ShowModal(); after QDialog::Accepted, Shoes::DiapBegin and Shoes::DiapEnd
// hold the chosen range, 1 <= DiapBegin <= DiapEnd <= the DiapEnd given. Cancel gives
// QDialog::Rejected and leaves both as they were.
class TDiapazon_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TDiapazon_frm(QWidget* parent = nullptr);

    void FormActivate() override;
    // Digits and backspace pass; any other key is dropped (set to a null QChar).
    void Edit1KeyPress(QChar& key);
    void Edit2KeyPress(QChar& key);
    // OK: accepts a valid range, otherwise resets the fields and stays open.
    void BitBtn2Click();
    // Cancel.
    void BitBtn1Click();

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
};
extern TDiapazon_frm* Diapazon_frm;
