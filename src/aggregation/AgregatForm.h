#pragma once
#include "platform/Form.h"

class QPushButton;
class QRadioButton;

// "Задание для печати этикеток": the order in which a packaging job's labels print.
// "Подготовить" turns the aggregation grid of the main window into the print list.
class TAgregatForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TAgregatForm(QWidget* parent = nullptr);

    void SpeedButton1Click();

    QRadioButton* rbUpakFirst = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
};
extern TAgregatForm* AgregatForm;
