#pragma once
#include "platform/Form.h"

class QPushButton;

// "О программе".
class TAboutBox : public platform::TForm
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    void FormActivate() override;

    QPushButton* BitBtn1 = nullptr;
};

// Shows the about box modally and frees it.
void ShowAboutBox(QWidget* parent);
