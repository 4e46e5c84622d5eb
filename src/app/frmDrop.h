#pragma once
#include "app/CodeListTools.h"
#include "platform/Form.h"

class QChar;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The split window: cuts a large code file into part files of a chosen number of
// codes beside it (Drop::SplitCodeFile). Shown modally; afterwards Shoes::CountParts
// holds the number of parts written.
class TfrmDrop : public platform::TForm
{
    Q_OBJECT
public:
    explicit TfrmDrop(QWidget* parent = nullptr);

    // The file field shows the file last loaded into the code grid.
    void FormActivate() override;
    // "...": picks the file to split.
    void SpeedButton1Click();
    // OK: splits the file and closes the window.
    void BitBtn1Click();
    // Digits and backspace pass; any other key is dropped (set to a null QChar).
    void edKolKeyPress(QChar& key);

    QLineEdit* EditCutFile;
    QToolButton* SpeedButton1;
    QLabel* Label1;
    QLineEdit* edKol;
    QLabel* Label2;
    QPushButton* BitBtn1;
};
extern TfrmDrop* frmDrop;
