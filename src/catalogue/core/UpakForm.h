#pragma once
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace UpakUnit {
class PackagingTable;
}

// "Добавление уровня упаковки": one packaging level (a group pack or a transport box)
// of the card open in a card form with a packaging table. It obtains or computes the
// package GTIN, composes the package name, and sends the level to the catalogue (to
// moderation or as a draft) or adds it to the opening form's table, which the dialog
// reaches through the form's packaging interface by the group code (UpakUnit.h).
class TUpakForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TUpakForm(QWidget* parent = nullptr);

    QComboBox* cbLevel = nullptr;
    QLabel* lbPrefix = nullptr;
    QComboBox* cbPrefix = nullptr;
    QComboBox* cbGtinUpak = nullptr;
    QLineEdit* edGtinUpak = nullptr;
    QLineEdit* edKolUpak = nullptr;
    QPlainTextEdit* mmName = nullptr;
    QLineEdit* edGoodId = nullptr;  // hidden: the card's good_id, set by the opening form
    QCheckBox* cbNoCange = nullptr; // hidden: the next quantity change leaves the name alone
    QPushButton* sbGenerate = nullptr;
    QPushButton* sbSendModeration = nullptr;
    QPushButton* sbSendDraft = nullptr;
    QPushButton* sbAddTab = nullptr;
    QToolButton* sbCloseForm = nullptr;
    // The card form that opened the dialog, which its rows and feed ids go to; when
    // none is set, the form of the main window's product group.
    UpakUnit::PackagingTable* opener = nullptr;

    void cbLevelSelect();
    void cbPrefixSelect();
    void edKolUpakChange();
    // The package GTIN: computed for a transport box, from the catalogue for a group
    // pack. False when none was obtained (a catalogue refusal also closes the dialog).
    bool sbGenerateClick();
    bool CheckUpak();
    void sbSendModerationClick();
    void sbSendDraftClick();
    void AddFeedNK(const QString& feedId);
    void sbAddTabClick();
    void sbCloseFormClick();

private:
    void send(bool moderation);
    UpakUnit::PackagingTable* target() const;
};

extern TUpakForm* UpakForm;
