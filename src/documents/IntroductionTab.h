#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Ввод в оборот": the kind of introduction, its date, the description with
// the TN VED picker and the permit document, and the rows that create the document
// file and send it to the operator.
class TIntroductionTab : public virtual TMainParts
{
public:
    // Builds the tab as the next page of `pages`.
    void buildIntroductionTab(QTabWidget* pages);
    // The group switch: the group's kinds of introduction and permit documents.
    void applyIntroductionGroup(const GroupTables::Layout& layout);
    // The kind of introduction sets the tab's fields.
    void cbVvodVidChange();
    // Leaving a declaration number sets its date picker from the number.
    void edFTSExit();
    void edCustomExit();
    // TN VED from the product cards instead of the field.
    void cbTnvedGSClick();

    QWidget* tsIntroduse = nullptr;
    QComboBox* cbVvodVid = nullptr;
    QLineEdit* eOpisan = nullptr;
    QDateEdit* dtpVvod = nullptr;
    QWidget* pSertVvod = nullptr;
    QComboBox* cbSertSootv = nullptr;
    QPushButton* btnTNVED = nullptr;
    QLineEdit* edTnVED = nullptr;
    QCheckBox* cbTnvedGS = nullptr;
    QLineEdit* edFTS = nullptr;
    QDateEdit* dtFTS = nullptr;
    QLineEdit* edCustom = nullptr;
    QDateEdit* dtCustom = nullptr;
    QCheckBox* sbSertGS = nullptr;
    QPushButton* btnVvodOborotXML = nullptr;
    QPushButton* btnGisSendVvod = nullptr;
};
