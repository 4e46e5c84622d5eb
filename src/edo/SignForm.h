#pragma once
#include "platform/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Подписание документа ЭДО": asks who signs an EDO document. Its callers set the
// caption, whether the position row pPost shows and the label lbPost_OGRN, then show
// it modally. "Подписать и отправить" gives OK, "Сохранить черновик" Ignore, "Отмена"
// No and the close box Cancel; on OK and Ignore the signer is handed to the outgoing
// UPD window and the position kept for the participant.
class TSignForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TSignForm(QWidget* parent = nullptr);

    // Proposes the position last used for the participant and the session window's
    // contact person.
    void FormShow() override;
    void bbSignClick();
    void bbSaveClick();
    void BitBtn3Click();

    QGroupBox* GroupBox8 = nullptr;
    QWidget* pPost = nullptr;
    QLabel* lbPost_OGRN = nullptr;
    QLineEdit* edPost = nullptr;
    QLineEdit* edFam = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edOtch = nullptr;
    QPushButton* bbSign = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // The close box (and Escape) give Cancel.
    void reject() override;

private:
    void confirm(int result);
};
extern TSignForm* SignForm;

namespace Signer {
// Splits a full name into the surname, name and patronymic edits. The text is trimmed;
// the first word is the surname (none when there is no blank), the next word the name
// and the rest the patronymic. With only one word after the surname the patronymic
// edit keeps what it held.
void SplitFIO(const QString& fio, QLineEdit* fam, QLineEdit* name, QLineEdit* otch);
} // namespace Signer
