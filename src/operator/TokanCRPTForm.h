#pragma once
#include "platform/Form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// "Получение временного токена для "Честный знак"": the set-up without a certificate
// on this computer. The user copies the text to sign, has it signed on a computer
// with the signature (the crypto provider's demonstration page), pastes the attached
// signature back and saves it into Shoes::Signature. Shown modally by the session
// window's set-up, centred on the main window.
class TTokanCRPTForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TTokanCRPTForm(QWidget* parent = nullptr);

    void FormShow() override;
    void FormActivate() override;
    void SpeedButton1Click(); // "Скопировать"
    void SpeedButton2Click(); // "Перейти"
    void Label3Click();
    void Label3MouseMove();
    void SpeedButton3Click(); // "Вставить"
    void SpeedButton4Click(); // "Сохранить"

    // The pasted signature as the operator takes it: every CR goes together with the
    // character after it, and the memo's own line breaks go too.
    static QString withoutLineBreaks(const QString& text);

    QLineEdit* edStr = nullptr;
    QLineEdit* edUIID = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
extern TTokanCRPTForm* TokanCRPTForm;
