#pragma once
#include "platform/Form.h"

class QCheckBox;
class QGroupBox;
class QToolButton;

// "Расширенные настройки работы с заказами": how order creation talks to the user,
// ordering for unpublished cards, closing all orders at once, and where and under
// which names downloaded code files go. Created hidden at start; other windows read
// some options from its boxes, which hold their states at start until the first
// showing. Every box runs its handler whenever its state changes, also when the
// window sets it; loading and saving rely on that.
class TOptionSUZform : public platform::TForm
{
    Q_OBJECT
public:
    explicit TOptionSUZform(QWidget* parent = nullptr);

    void FormShow() override;
    // "Сохранить": checks, stores, applies and closes; false when a check failed.
    bool SpeedButton1Click();
    // "Закрыть окно": closes without storing.
    void SpeedButton2Click();

    void cbMyFolderClick();
    void cbNameClick();
    void cbNewNameTovarClick();
    void cbNameLpClick();
    void cbNameToysClick();
    void cbNameChemistryClick();
    void cbNameRadioClick();

    QGroupBox* gbSetting = nullptr;
    QGroupBox* gbSave = nullptr;
    QGroupBox* gbFolder = nullptr;
    QGroupBox* gbNameFile = nullptr;
    QGroupBox* gbNameTovarLp = nullptr;
    QGroupBox* gbNameTovarToys = nullptr;
    QGroupBox* gbNameTovarChemistry = nullptr;
    QGroupBox* gbNameTovarRadio = nullptr;
    QGroupBox* gbNameTovarMilk = nullptr;

    QCheckBox* cbDialog = nullptr;
    QCheckBox* cbNotPub = nullptr;
    QCheckBox* cbKillZakaz = nullptr;
    QCheckBox* cbAllLp = nullptr;
    QCheckBox* cbMyDir = nullptr;
    QCheckBox* cbMyFolder = nullptr;
    QCheckBox* cbName = nullptr;
    QCheckBox* cbInn = nullptr;
    QCheckBox* cbDate = nullptr;
    QCheckBox* cbDtVr = nullptr;
    QCheckBox* cbNewNameTovar = nullptr;
    QCheckBox* cbNameLp = nullptr;
    QCheckBox* cbColorLp = nullptr;
    QCheckBox* cbSizeLp = nullptr;
    QCheckBox* cbNameToys = nullptr;
    QCheckBox* cbArtikulToys = nullptr;
    QCheckBox* cbMaterialToys = nullptr;
    QCheckBox* cbNameChemistry = nullptr;
    QCheckBox* cbBrandChemistry = nullptr;
    QCheckBox* cbVolumeChemistry = nullptr;
    QCheckBox* cbNameRadio = nullptr;
    QCheckBox* cbBrandRadio = nullptr;
    QCheckBox* cbArtikulRadio = nullptr;
    QCheckBox* cbNameTovar = nullptr;
    QCheckBox* cbPackTovar = nullptr;
    QCheckBox* cbVolumeTovar = nullptr;
    QCheckBox* cbFatTovar = nullptr;

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

private:
    void buildWindow();
};
extern TOptionSUZform* OptionSUZform;
