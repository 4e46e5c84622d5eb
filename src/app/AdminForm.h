#pragma once
#include "platform/Form.h"

class QLineEdit;
class QPushButton;
class QWidget;

// "Ввод пароля администратора": guards the print-history path. On first use it sets
// the administrator password (kept as a salted hash) and the path; afterwards the
// right password lets the path be changed.
class TAdminForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TAdminForm(QWidget* parent = nullptr);

    void FormActivate() override;
    void BitBtn1Click();      // "ОК"
    void SpeedButton1Click(); // "Отмена"
    void Button1Click();      // "<>"

    QWidget* Panel1;
    QLineEdit* edParol;
    QWidget* Panel3;
    QLineEdit* edParolDuble;
    QWidget* Panel4;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* SpeedButton1;

private:
    bool writeRegistry(const QString& name, const QString& value);
    int m_presses = 0;
};

extern TAdminForm* AdminForm;

// Key of the administrator's two values in the registry stand-in.
QString AdminRegistryKey();
